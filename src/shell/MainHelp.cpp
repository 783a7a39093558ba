// The main window's help: the F1 contexts of its controls, the right-click "What's This?" of the
// controls that carry a context in their tag, and the choice between pop-up and full window.
#include "shell/Main.h"

#include "core/HelpContexts.h"

#include "ui_frmMain.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QShortcut>

namespace vantor {

namespace {

constexpr const char* kHelpContextProperty = "helpContext";

// The screens whose tagged controls the window binds itself; the Build screen's panels and
// canvas, the Choose list and the preview-size toggle bind their own.
bool BindsItself(const QWidget* widget)
{
    static const QString own[] = {QStringLiteral("lvTemplates"), QStringLiteral("imgView")};
    return std::find(std::begin(own), std::end(own), widget->objectName()) != std::end(own);
}

} // namespace

void TfrmMain::AssignHelpContext()
{
    for (const F1HelpContext& f1 : F1HelpContexts())
        if (QWidget* control = findChild<QWidget*>(QString::fromLatin1(f1.component)))
            control->setProperty(kHelpContextProperty, f1.context);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName("shortcutHelp");
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TfrmMain::HelpKeyPressed);
}

void TfrmMain::BindWhatsThis()
{
    for (QWidget* screen : {ui_->pnlChoose, ui_->pnlView, ui_->pnlSend}) {
        QList<QWidget*> widgets = screen->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (!widget->property("tag").isValid() || BindsItself(widget))
                continue;
            widget->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& at) {
                ShowWhatsThis(widget->property("tag").toInt(), widget->mapToGlobal(at));
            });
        }
    }
}

void TfrmMain::ShowWhatsThis(int context, QPoint globalPos)
{
    whatsThisContext_ = context;
    popWhatsThis_->popup(globalPos);
}

void TfrmMain::WhatsThisChosen()
{
    if (WhatsThisDisplay(whatsThisContext_) == HelpDisplay::FullWindow)
        ShowHelpTopic(whatsThisContext_);
    else
        ShowHelpPopup(whatsThisContext_);
}

void TfrmMain::ShowHelpPopup(int topic)
{
    if (PlugIns.ShowHelpPopup)
        PlugIns.ShowHelpPopup(topic, QCursor::pos());
}

void TfrmMain::HelpKeyPressed()
{
    for (QWidget* control = QApplication::focusWidget(); control; control = control->parentWidget()) {
        if (const int context = control->property(kHelpContextProperty).toInt(); context > 0) {
            ShowHelpTopic(context);
            return;
        }
        if (control == this)
            break;
    }
    if (PlugIns.ShowHelpContents)
        PlugIns.ShowHelpContents();
}

} // namespace vantor
