/*
 * Carries out the File menu's commands on the one Document: each asks the replaceable dialogs for
 * a path or an answer, then saves through SaveBuilder or loads through the Choose screen's
 * DoTemplate. SaveBuilder writes the page document and its thumbnail, and only then marks the
 * document saved under the new path. SaveFromHTML writes the page's current HTML to the HTML
 * folder, which the Send screen's SaveDocument and Save As both end with.
 */
#include "document/FileCommands.h"

#include "document/ChooseScreen.h"
#include "document/PageDocument.h"
#include "document/Thumbnail.h"
#include "model/Document.h"
#include "model/Express.h"
#include "model/Page.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/Paths.h"
#include "core/Files.h"
#include "core/uRegistry.h"
#include "styles/StyleList.h"


namespace vantor {

namespace {

constexpr int kSaveFirst = 100;
constexpr int kSaveChangesFirst = 101;

} // namespace

bool SaveInfoWanted()
{
    // Any stored value other than exactly "No" keeps the information dialog on.
    return ReadSetting(kGeneralSection, "SaveInfo") != "No";
}

FileCommands::FileCommands(Document& document, ScreenHost& host, UserDialogs& dialogs, ChooseScreen& choose,
                           FileFolders folders, QObject* parent)
    : QObject(parent), document_(document), host_(host), dialogs_(dialogs), choose_(choose), folders_(std::move(folders))
{
}

std::string FileCommands::HtmlFileOf(const std::string& documentPath) const
{
    // Only the document's base name is kept: "C:/Saves/Home.wpx" with the HTML folder "C:/Site"
    // gives "C:/Site/Home.html".
    return JoinPath(folders_.HtmlFolder, StripExtension(ExtractFileName(documentPath)) + ".html");
}

FileDialogRequest FileCommands::DocumentDialog(const std::string& fileName) const
{
    return {std::string(kDocumentSaveFilter), "wpx", folders_.SaveFolder, fileName};
}

// The HTML text itself is left as it is, so that the Build screen never keeps a text that later
// edits of the blocks would not reach.
std::optional<std::string> FileCommands::PagePicture()
{
    return MakePagePicture(CurrentHTML(), folders_.HtmlFolder, imageDecoder);
}

// The page's HTML as it stands: the text edited by hand when the user accepted hand edits,
// otherwise the page made from its blocks with the selected style's BODY tag and the logo. On
// the Choose and Build screens the HTML text is empty, so it is made here, never taken from there.
std::string FileCommands::CurrentHTML()
{
    if (document_.HtmlEdited())
        return DeclareCharset(host_.HTMLText());
    return host_.WithSelectedStyle(host_.GeneratePageHTML());
}

// ---- Writing -------------------------------------------------------------------------------

bool FileCommands::SaveBuilder(const std::string& path)
{
    Page& page = document_.ThePage();
    // The thumbnail shows on the Choose screen's preview picture while it is written.
    const MakePagePictureHook pictureShownWhileSaving = [this]() -> std::optional<std::string> {
        // WritePageDocument calls this only after the document itself was written, so a failed
        // save paints nothing on the preview.
        std::optional<std::string> picture = PagePicture();
        if (picture)
            choose_.PaintThumbnail(*picture);
        return picture;
    };
    FileResult thumbnail = FileResult::Success();
    if (const FileResult written =
            WritePageDocument(path, page, document_.ChosenStyleName(), pictureShownWhileSaving, &thumbnail);
        !written) {
        ReportWriteFailure(dialogs_, path, written.error());
        return false;
    }
    // A thumbnail that could not be written is told to the user, but the save of the page still
    // counts.
    if (!thumbnail) ReportWriteFailure(dialogs_, ThumbnailPath(path), thumbnail.error());
    // Only after a successful write does the document count as saved under `path`; the saved
    // signal comes last, when the new path is already set.
    document_.MarkSaved();
    document_.SetPath(path);
    if (host_.State() == WorkState::Send)
        host_.RefreshUploadList();
    emit saved(path);
    return true;
}

bool FileCommands::SaveFromHTML(const std::string& path)
{
    const FileResult written = WriteFileAtomically(path, CurrentHTML());
    if (!written)
        ReportWriteFailure(dialogs_, path, written.error());
    return written.ok();
}

// ---- Commands ------------------------------------------------------------------------------

void FileCommands::New()
{
    // Cancel at either question keeps the page as it is; Yes runs Save As before the page is
    // cleared.
    if (!ConfirmDropHtmlEdits(document_, dialogs_))
        return;
    const Answer answer = AskForSave(document_, dialogs_);
    if (answer == Answer::Cancel)
        return;
    if (answer == Answer::Yes)
        FileSaveAs();
    FileNew();
}

void FileCommands::FileNew()
{
    Page& page = document_.ThePage();
    // LoadingPage is held over the whole replacement; PageChanged is cleared after ClearPage so
    // the empty page starts unchanged.
    page.LoadingPage = true;
    document_.BeginReplace();
    document_.SetLogo(true);
    page.ClearPage();
    document_.SetPath("");
    page.PageChanged = false;
    document_.SetStyleName(Document::NoStyleName());
    document_.EndReplace();
    page.LoadingPage = false;
    host_.ShowRedPill(WorkState::Build);
    page.Unselect();
}

void FileCommands::Open()
{
    // Filter index 1 loads the chosen file as a saved page, any other index as a template.
    if (const std::optional<OpenChoice> choice = dialogs_.OpenDocument(folders_.SaveFolder))
        choose_.DoTemplate(choice->Path, choice->FilterIndex == 1);
}

void FileCommands::FileSave()
{
    const std::string current = document_.Path();
    // A path whose file has gone from the disk is treated like an untitled page, so a name is
    // asked for again.
    if (!current.empty() && FileExists(current)) {
        SaveBuilder(current);
        return;
    }
    if (SaveInfoWanted())
        dialogs_.SaveInformation();
    if (const std::optional<std::string> chosen = dialogs_.SaveFileName(DocumentDialog("")))
        SaveBuilder(*chosen);
}

bool FileCommands::FileSaveAs()
{
    if (SaveInfoWanted())
        dialogs_.SaveInformation();
    const std::optional<std::string> chosen = dialogs_.SaveFileName(DocumentDialog(document_.Path()));
    // A cancelled dialog or a failed write returns before the HTML file is written and the upload
    // list is refreshed.
    if (!chosen || !SaveBuilder(*chosen))
        return false;
    SaveFromHTML(HtmlFileOf(*chosen));
    host_.RefreshUploadList();
    return true;
}

void FileCommands::SaveAs()
{
    FileSaveAs();
    choose_.GetTemplates();
}

bool FileCommands::SaveChanges()
{
    const std::optional<std::string> chosen = dialogs_.SaveFileName(DocumentDialog(document_.Path()));
    return chosen && SaveBuilder(*chosen);
}

void FileCommands::MakeTemplate()
{
    // SaveBuilder moves the document's path to the template, so a later Save writes the template;
    // the Choose list is rebuilt even after a cancel.
    if (const std::optional<std::string> chosen =
            dialogs_.SaveFileName({std::string(kTemplateSaveFilter), "wpt", folders_.TemplateFolder, ""}))
        SaveBuilder(*chosen);
    choose_.GetTemplates();
}

bool FileCommands::SaveDocument()
{
    // An untitled page must go through Save As; a titled page with changes asks OK or Cancel and
    // saves under a name chosen again; an unchanged titled page goes straight to the HTML file.
    if (document_.Path().empty()) {
        ShowStringMessage(dialogs_, MessageIcon::Warning, kSaveFirst, Answer::Ok);
        if (!FileSaveAs())
            return false;
    } else if (document_.Changed()) {
        if (ShowStringMessage(dialogs_, MessageIcon::Warning, kSaveChangesFirst, Answer::Ok | Answer::Cancel) != Answer::Ok)
            return false;
        if (!SaveChanges())
            return false;
    }
    SaveFromHTML(HtmlFileOf(document_.Path()));
    return true;
}

} // namespace vantor
