#include "shell/PageChecker.h"

#include "core/Files.h"
#include "document/FileCommands.h"
#include "model/BuildCanvas.h"
#include "model/Document.h"
#include "model/WebBlocks.h"
#include "shell/Main.h"
#include "shell/ViewScreen.h"

#include "ui_frmMain.h"

#include <QAction>
#include <QMenu>

namespace vantor {

namespace {

// The field of the block's panel that the finding is about; empty for the panel's main field.
QString FieldOf(const PageFinding& finding, const TWebChunk& block)
{
    if (finding.Rule == "image-alt") return QStringLiteral("txtImgDesc");
    if (finding.Rule == "link-text" || finding.Rule == "vague-link-text")
        return block.If<TBlockEmail>() ? QStringLiteral("txtEmailLink") : QStringLiteral("txtLinkLink");
    if (finding.Rule == "heading-order" || finding.Rule == "first-heading") return QStringLiteral("cmbHeadSize");
    return {};
}

} // namespace

PageChecker::PageChecker(TfrmMain& window) : window_(window)
{
    mnuCheckPage_ = new QAction(QStringLiteral("&Check the Page..."), &window_);
    mnuCheckPage_->setObjectName(QStringLiteral("mnuCheckPage"));
    mnuCheckPage_->setShortcut(QKeySequence(Qt::Key_F7));
    mnuCheckPage_->setToolTip(QStringLiteral("Check the page for what makes it hard to read or use"));
    window_.Form().mnuFile->insertAction(window_.Form().mnuSounds, mnuCheckPage_);
    window_.addAction(mnuCheckPage_); // the key works while the menu is closed
    connect(mnuCheckPage_, &QAction::triggered, this, &PageChecker::CheckNow);
    connect(&window_, &TfrmMain::workStateChanged, this, &PageChecker::Update);
    Update();
}

bool PageChecker::BeforeSending()
{
    return RunPageCheck(*this, window_.Dialogs(), CheckOccasion::BeforeSending);
}

void PageChecker::CheckNow()
{
    if (window_.ToolbarBusy() || window_.State() == WorkState::Choose)
        return;
    RunPageCheck(*this, window_.Dialogs(), CheckOccasion::OnRequest);
}

// On the Choose screen no page is chosen yet.
void PageChecker::Update()
{
    mnuCheckPage_->setEnabled(window_.State() != WorkState::Choose);
}

std::vector<PageFinding> PageChecker::CheckThePage()
{
    Document& document = window_.TheDocument();
    return CheckPage(document.ThePage(), CheckOptionsFor(window_.ViewScreenOf().SelectedStyle(), window_.HtmlFolder(),
                                                          document.HtmlEdited()));
}

void PageChecker::GoToBlock(const PageFinding& finding)
{
    const Page& page = window_.TheDocument().ThePage();
    if (!page.IsValidIndex(finding.Block))
        return;
    if (window_.State() != WorkState::Build)
        window_.ShowRedPill(WorkState::Build);
    if (window_.State() != WorkState::Build) // the hand edits were kept
        return;
    window_.Canvas().Run([index = finding.Block](BuildCanvasRules& rules) { rules.ShowPageAt(index); });
    const QString field = FieldOf(finding, page.Block(finding.Block));
    if (auto* widget = field.isEmpty() ? nullptr : window_.findChild<QWidget*>(field); widget && widget->isVisible())
        widget->setFocus(Qt::OtherFocusReason);
}

bool PageChecker::FixColour(const PageFinding& finding)
{
    const TStyleChunk* style = window_.ViewScreenOf().SelectedStyle();
    if (!style)
        return false;
    TStyleChunk fixed = *style;
    ApplyColourFix(fixed, finding);
    if (!window_.ViewScreenOf().ChangeSelectedStyle(fixed))
        return false;
    WriteHtmlFile();
    return true;
}

// The page's HTML file is what the upload sends: it gets the style's new colours at once. On the
// Build screen there is no text yet; the next screen makes it from the blocks.
void PageChecker::WriteHtmlFile()
{
    const std::string& path = window_.TheDocument().Path();
    const std::string html = window_.HTMLText();
    if (path.empty() || html.empty())
        return;
    const std::string file = window_.FileCommandsOf().HtmlFileOf(path);
    if (const FileResult written = WriteFileAtomically(file, html); !written)
        ReportWriteFailure(window_.Dialogs(), file, written.error());
}

} // namespace vantor
