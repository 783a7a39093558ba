#include "shell/PageChecker.h"

#include "core/Files.h"
#include "core/Paths.h"
#include "core/TextCodec.h"
#include "document/FileCommands.h"
#include "images/SitePictures.h"
#include "publish/Upload.h"
#include "model/BuildCanvas.h"
#include "model/Document.h"
#include "model/PageHistory.h"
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
    PageCheckOptions options =
        CheckOptionsFor(window_.ViewScreenOf().SelectedStyle(), window_.HtmlFolder(), document.HtmlEdited());
    if (document.HtmlEdited()) {
        const std::string pageFile = JoinPath(window_.HtmlFolder(), "page.html"); // only its folder counts
        for (const ResourceDetail& file : CollectUploadFilesOf(window_.HTMLText(), pageFile, window_.HtmlFolder()))
            options.HandEditedPictures.push_back(file.RelativePath);
    }
    return CheckPage(document.ThePage(), options);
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

bool PageChecker::PreparePicture(const PageFinding& finding)
{
    const std::string fileName = finding.Picture; // the blocks showing it change below
    if (fileName.empty())
        return false;
    const std::string picture = AsUtf8(fileName);
    const SitePictureOutcome outcome = PrepareSitePicture(window_.HtmlFolder(), fileName, MaxPictureSizeSetting());
    if (!outcome.picture) {
        window_.Dialogs().Message({MessageIcon::Warning,
                                   "The picture \"" + picture + "\" could not be prepared: " + outcome.errorText,
                                   Answer::Ok, "Check the Page"});
        return false;
    }
    if (!outcome.written) {
        window_.Dialogs().Message({MessageIcon::Information,
                                   "The picture \"" + picture +
                                       "\" is already as light as it gets without losing what it shows.",
                                   Answer::Ok, "Check the Page"});
        return true;
    }
    const PreparedPicture& prepared = *outcome.picture;
    FollowPictureSize(fileName, prepared.before.width, prepared.before.height, prepared.width, prepared.height);
    return true;
}

// Every Image block showing the picture states its new size where it stated the old one. The
// page's text follows, unless it was edited by hand: that text stays as the user wrote it.
void PageChecker::FollowPictureSize(const std::string& picture, int oldWidth, int oldHeight, int newWidth,
                                    int newHeight)
{
    Document& document = window_.TheDocument();
    const bool handEdited = document.HtmlEdited();
    const std::string text = window_.HTMLText();
    bool changed = false;
    for (int i = 0; i < document.ThePage().Count(); ++i) {
        const auto* image = document.ThePage().Block(i).If<TBlockImage>();
        if (!image || !NamesSitePicture(image->FileName, picture))
            continue;
        const ImageSizeFields fields =
            ScaledSizeFields({image->Width, image->Height}, oldWidth, oldHeight, newWidth, newHeight);
        if (fields.width == image->Width && fields.height == image->Height)
            continue;
        TBlockImage after = *image;
        after.Width = fields.width;
        after.Height = fields.height;
        document.History().EditBlock(i, after, static_cast<int>(BlockField::PictureSize));
        changed = true;
    }
    if (!changed || window_.State() == WorkState::Build)
        return;
    // The step shows the page anew; the text is the user's own or made from the blocks again.
    window_.SetHTMLText(handEdited ? text : window_.GeneratePageHTML());
    window_.ViewScreenOf().ShowRover();
    document.SetHtmlEdited(handEdited);
    WriteHtmlFile();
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
