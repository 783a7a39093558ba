// Every text of every window, panel and form fits its place at the fonts we ship: a label's
// text is not cut at the side or at the bottom, and a box's or button's caption fits beside its
// mark. The windows are made as the program makes them, with the program's look.
#include "shell/Application.h"
#include "shell/HtmlWarning.h"
#include "shell/Main.h"
#include "shell/SaveInfo.h"
#include "shell/fAbout.h"
#include "shell/joy.h"
#include "styles/BackWiz.h"
#include "publish/SendScreen.h"
#include "publish/fUpload.h"
#include "publish/serverwiz.h"
#include "core/uRegistry.h"

#include "ScriptedDialogs.h"
#include "TempSettings.h"
#include "model/WebBlocks.h"
#include "core/Folders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantor {
namespace {

QString PlainText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The texts of `window` (and the widgets below it) that do not fit their place, each named.
std::vector<std::string> TextsThatDoNotFit(QWidget* window)
{
    std::vector<std::string> misfits;
    auto report = [&](QWidget* w, const QString& why) {
        misfits.push_back(window->objectName().toStdString() + "/" + w->objectName().toStdString() + ": " +
                          why.toStdString() + " \"" + PlainText(w->property("text").toString()).left(40).toStdString() + "\"");
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QString text = PlainText(label->text());
        if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText || text.contains(QLatin1Char('<')))
            continue;
        const QRect room = label->contentsRect();
        const QFontMetrics metrics(label->font());
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                report(label, QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(label->height()));
        } else {
            const QRect bounds = metrics.boundingRect(room, int(label->alignment()), text);
            if (bounds.width() > room.width())
                report(label, QStringLiteral("needs %1 px of width, has %2").arg(bounds.width()).arg(room.width()));
            if (metrics.height() > room.height())
                report(label, QStringLiteral("needs %1 px of height, has %2").arg(metrics.height()).arg(room.height()));
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = PlainText(button->text());
        if (text.trimmed().isEmpty() || button->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        // A push button needs its text and a little room at each side; a box or a radio button
        // its mark, the gap and its text (its size hint, which has no minimum width of its own).
        int wanted = 0;
        if (qobject_cast<QPushButton*>(button))
            wanted = QFontMetrics(button->font()).horizontalAdvance(text) + 8;
        else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            wanted = button->sizeHint().width();
        else
            continue;
        if (wanted > button->width())
            report(button, QStringLiteral("needs %1 px of width, has %2").arg(wanted).arg(button->width()));
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        const QFontMetrics metrics(group->font());
        if (metrics.horizontalAdvance(group->title()) + 16 > group->width())
            report(group, QStringLiteral("title wider than the box"));
    }
    return misfits;
}

class LabelFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = temp.path().toStdString() + "/";
        for (const char* sub : {"template", "save", "HTMLFiles/graphics", "HTMLFiles/backgrnd", "servers", "Help"})
            QDir().mkpath(temp.filePath(sub));
        SetProgramFolder(folder);
        oldFont = QApplication::font();
        oldPalette = QApplication::palette();
        ApplyProgramLook(*qApp);
    }
    void TearDown() override
    {
        QApplication::setFont(oldFont);
        QApplication::setPalette(oldPalette);
        SetProgramFolder("");
    }
    QTemporaryDir temp;
    std::string folder;
    TempSettings settings;
    ScriptedDialogs dialogs;
    QFont oldFont;
    QPalette oldPalette;

    // A picture of a window for a look, beside the screenshots of the screens.
    static void Shoot(QWidget* window, const char* name)
    {
        QDir().mkpath(VANTOR_SCREENSHOTS);
        window->grab().save(QStringLiteral(VANTOR_SCREENSHOTS "/%1.png").arg(QLatin1String(name)));
    }
};

TEST_F(LabelFitTest, EveryTextFitsItsPlace)
{
    std::vector<std::string> misfits;
    auto check = [&](QWidget* window) {
        for (const std::string& misfit : TextsThatDoNotFit(window))
            misfits.push_back(misfit);
    };

    MainWindowOptions options;
    options.Dialogs = std::shared_ptr<UserDialogs>(&dialogs, [](UserDialogs*) {});
    TfrmMain main(options);
    main.setObjectName("frmMain");
    main.show();
    check(&main);
    main.ShowRedPill(WorkState::Build);
    main.TheDocument().ThePage().AppendBlock(*CreateBlock(kBlockEmail));
    main.TheDocument().ThePage().SelectBlock(0);
    Shoot(&main, "build-email");

    TfrmStyleWiz wizard({}, folder + "HTMLFiles", folder + "Styles.data", dialogs);
    wizard.show();
    check(&wizard);
    Shoot(&wizard, "stylewizard-welcome");
    wizard.findChild<QAbstractButton*>("NextButt")->click();
    Shoot(&wizard, "stylewizard-details");
    TfrmHTMLWarn alert;
    alert.show();
    check(&alert);
    TfrmSaveInfo info;
    info.show();
    check(&info);
    TfrmAbout about;
    about.show();
    check(&about);
    TfrmJoy joy;
    joy.show();
    check(&joy);
    main.TheDocument().SetPath(folder + "save/page.wpx");
    main.ShowRedPill(WorkState::Send);
    check(&main);

    TServerList servers;
    TVantorReg reg;
    TfrmServerWizard serverWizard(servers, {}, reg, dialogs);
    serverWizard.show();
    auto* pages = serverWizard.findChild<QStackedWidget*>("PageControl1");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        check(&serverWizard);
    }
    TfrmUpload upload(dialogs);
    upload.show();
    check(&upload);

    for (const std::string& misfit : misfits)
        ADD_FAILURE() << misfit;
}

} // namespace
} // namespace vantor
