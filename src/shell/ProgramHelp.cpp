/*
 * Sets up the main window's help. F1 shows the topic of the nearest control, from the focused one
 * outwards, that has a positive `helpContext` property, and the contents otherwise. Right-clicking
 * a control with a "tag" on a bound screen opens a one-item menu, and choosing it shows that tag's
 * topic in full or as a popup. `AssignHelpContexts` must run before F1 can find any context.
 * `whatsThisContext_` carries the tag from the right-click to the menu choice.
 */
#include "shell/ProgramHelp.h"

#include "core/HelpContexts.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QShortcut>

#include <algorithm>

namespace vantor {

namespace {

constexpr const char* kHelpContextProperty = "helpContext";

// Controls that offer "What's This?" themselves: the Choose list and the preview-size toggle.
// The Build screen's panels and canvas do too; their screen is not bound here.
bool OffersItself(const QWidget* widget)
{
    static const QString own[] = {QStringLiteral("lvTemplates"), QStringLiteral("imgView")};
    return std::find(std::begin(own), std::end(own), widget->objectName()) != std::end(own);
}

} // namespace

ProgramHelp::ProgramHelp(QWidget& window, std::string helpFolder, QAction* mnuWhatsThis, QAction* mnuHelpTopics)
    : window_(window), viewer_(std::move(helpFolder), &window)
{
    // The popup menu is a child of the window, so the window owns it.
    popWhatsThis_ = new QMenu(&window);
    popWhatsThis_->setObjectName("popWhatsThis");
    popWhatsThis_->addAction(mnuWhatsThis);
    connect(mnuWhatsThis, &QAction::triggered, this, &ProgramHelp::WhatsThisChosen);
    connect(mnuHelpTopics, &QAction::triggered, this, &ProgramHelp::ShowContents);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    help->setObjectName("shortcutHelp");
    // F1 works anywhere in the window, not only when one control has focus.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &ProgramHelp::HelpKeyPressed);
}

void ProgramHelp::ShowTopic(int topic)
{
    viewer_.ShowTopic(topic);
}

void ProgramHelp::ShowContents()
{
    viewer_.ShowContents();
}

void ProgramHelp::ShowPopup(int topic)
{
    viewer_.ShowPopup(topic, QCursor::pos());
}

void ProgramHelp::OfferWhatsThis(int context, QPoint globalPos)
{
    // Stored because the menu's action carries no context of its own.
    whatsThisContext_ = context;
    popWhatsThis_->popup(globalPos);
}

void ProgramHelp::AssignHelpContexts()
{
    // Components that the window does not have are skipped.
    for (const F1HelpContext& f1 : F1HelpContexts())
        if (QWidget* control = window_.findChild<QWidget*>(QString::fromLatin1(f1.component)))
            control->setProperty(kHelpContextProperty, f1.context);
}

void ProgramHelp::BindWhatsThis(std::initializer_list<QWidget*> screens)
{
    for (QWidget* screen : screens) {
        const QList<QWidget*> widgets = screen->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            // Only widgets with a "tag" property are bound, and the tag is read at the moment of
            // the click.
            if (!widget->property("tag").isValid() || OffersItself(widget))
                continue;
            widget->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& at) {
                OfferWhatsThis(widget->property("tag").toInt(), widget->mapToGlobal(at));
            });
        }
    }
}

void ProgramHelp::WhatsThisChosen()
{
    // `WhatsThisDisplay` decides, per context, whether the topic fills the help window or shows as
    // a popup at the cursor.
    if (WhatsThisDisplay(whatsThisContext_) == HelpDisplay::FullWindow)
        ShowTopic(whatsThisContext_);
    else
        ShowPopup(whatsThisContext_);
}

void ProgramHelp::HelpKeyPressed()
{
    // With no focused widget the loop does not run and the contents are shown. A missing property
    // reads as 0 and is passed over.
    for (QWidget* control = QApplication::focusWidget(); control; control = control->parentWidget()) {
        if (const int context = control->property(kHelpContextProperty).toInt(); context > 0) {
            ShowTopic(context);
            return;
        }
        // The search stops at the main window, so its ancestors are never checked.
        if (control == &window_)
            break;
    }
    ShowContents();
}

} // namespace vantor
