/*
 * Runs the File commands: new, open, save, save as, make template, and saving the document
 * together with its HTML copy. The constructor fills function members (saveDialog, openDialog,
 * saveInfoWanted, showSaveInfo, messageBox, reportWriteFailure, makePagePicture), and the commands
 * reach their dialogs and messages through them. SaveBuilder writes the page, its selected style
 * and a thumbnail, and only on success clears PageChanged and records the new path and caption on
 * the host. SaveFromHTML writes the view's HTML text to a file in the HTML folder named after the
 * document. The commands share the host's page, its document path and its PageChanged flag.
 */
#include "shell/FileCommands.h"

#include "document/PageDocument.h"
#include "document/Thumbnail.h"
#include "images/DialogFilter.h"
#include "images/frmOpenDlg.h"
#include "model/Page.h"
#include "shell/ChooseScreen.h"
#include "shell/SaveInfo.h"
#include "shell/StringTable.h"
#include "shell/TextCodec.h"
#include "shell/Utils.h"
#include "shell/ViewScreen.h"
#include "styles/StyleList.h"

#include <QFileDialog>

namespace vantor {

namespace {

// Text ids for messageBox and reportWriteFailure, which load their text with LoadStr.
constexpr int kSaveFirst = 100;
constexpr int kSaveChangesFirst = 101;
constexpr int kCannotSave = 6201;
// Compared with host_.WorkState() and passed to ShowRedPill.
constexpr int kBuildState = 1;
constexpr int kSendState = 3;

// Returns the chosen path, or nullopt when the dialog is cancelled or nothing is selected. The
// default suffix is added to a typed name that has none.
std::optional<std::string> RunSaveDialog(QWidget* parent, const SaveDialogSettings& settings)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(DialogNameFilters(settings.Filter));
    dialog.setDefaultSuffix(ToDisplayText(settings.DefaultExtension));
    dialog.setDirectory(ToDisplayText(settings.StartFolder));
    // An empty name leaves the name box as the dialog starts it.
    if (!settings.FileName.empty())
        dialog.selectFile(ToDisplayText(settings.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromDisplayText(dialog.selectedFiles().front());
}

} // namespace

FileCommands::FileCommands(ScreenHost& host, ViewScreen& view, ChooseScreen& choose, FileFolders folders,
                           QWidget* dialogParent, QObject* parent)
    : QObject(parent), host_(host), view_(view), choose_(choose), folders_(std::move(folders))
{
    // Each hook captures dialogParent, so every dialog and message opens over the same widget.
    saveDialog = [dialogParent](const SaveDialogSettings& settings) { return RunSaveDialog(dialogParent, settings); };
    openDialog = [this, dialogParent]() -> std::optional<OpenChoice> {
        TfrmOpenDlg host(ToDisplayText(folders_.SaveFolder), dialogParent);
        host.exec();
        // Any flag other than 1 counts as cancelled.
        if (host.Flag() != 1)
            return std::nullopt;
        // Open passes on only whether the filter index is 1.
        return OpenChoice{FromDisplayText(host.FileName()), host.FilterIndex()};
    };
    saveInfoWanted = [] { return TfrmSaveInfo::Wanted(); };
    showSaveInfo = [this, dialogParent] {
        TfrmSaveInfo info(dialogParent);
        // The info dialog's help goes to the host's help topics.
        info.showHelp = [this](int topic) { host_.ShowHelpTopic(topic); };
        info.exec();
    };
    messageBox = [dialogParent](QMessageBox::Icon icon, int textId, QMessageBox::StandardButtons buttons) {
        QMessageBox box(icon, QStringLiteral("Vantor Express"), ToDisplayText(LoadStr(textId)), buttons, dialogParent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    reportWriteFailure = [dialogParent](const std::string& path) {
        QMessageBox::warning(dialogParent, QStringLiteral("Vantor Express"),
                             ToDisplayText(LoadStr(kCannotSave)) + "\n" + ToDisplayText(path));
    };
    // The default picture is the page as the preview shows it.
    makePagePicture = [this] { return ThumbnailOfPage(); };
}

std::string FileCommands::HtmlFileOf(const std::string& documentPath) const
{
    // The document's file name without its extension, plus .html, in the HTML folder; for example
    // docs/home.wpx gives home.html there.
    return JoinPath(folders_.HtmlFolder, StripExtension(ExtractFileName(documentPath)) + ".html");
}

SaveDialogSettings FileCommands::DocumentDialog(const std::string& fileName) const
{
    // Filter, default extension wpx, start folder SaveFolder, and the name proposed in the dialog.
    return {std::string(kDocumentSaveFilter), "wpx", folders_.SaveFolder, fileName};
}

// The page as the preview shows it: the HTML text, or, when there is none yet, the page
// generated with the selected style. The HTML text itself is left as it is, so that the Build
// screen never keeps a text that later edits of the blocks would not reach.
std::optional<std::string> FileCommands::ThumbnailOfPage()
{
    std::string html = view_.HTMLText();
    if (html.empty())
        html = view_.WithSelectedStyle(host_.GeneratePageHTML());
    return MakePagePicture(html, folders_.HtmlFolder, imageDecoder);
}

// ---- Writing -------------------------------------------------------------------------------

bool FileCommands::SaveBuilder(const std::string& path)
{
    Page& page = host_.ThePage();
    // The thumbnail shows on the Choose screen's preview picture while it is written.
    const MakePagePictureHook pictureShownWhileSaving = [this]() -> std::optional<std::string> {
        // With no makePagePicture hook set there is no picture, and nothing is painted.
        std::optional<std::string> picture = makePagePicture ? makePagePicture() : std::nullopt;
        if (picture)
            choose_.PaintThumbnail(*picture);
        return picture;
    };
    // WritePageDocument fills this when the thumbnail could not be written. That failure is
    // reported, but the save still counts.
    std::string thumbnailNotWritten;
    if (!WritePageDocument(path, page, view_.SelectedStyleText(), pictureShownWhileSaving, &thumbnailNotWritten)) {
        reportWriteFailure(path);
        return false;
    }
    if (!thumbnailNotWritten.empty()) reportWriteFailure(thumbnailNotWritten);
    // Only after a successful write is the page marked unchanged and the path and caption set.
    page.PageChanged = false;
    host_.SetDocumentPath(path);
    host_.SetCaption(path);
    // On the Send screen the upload list is read again, so the file just written shows in it.
    if (host_.WorkState() == kSendState)
        host_.RefreshUploadList();
    return true;
}

bool FileCommands::SaveFromHTML(const std::string& path)
{
    if (WriteFileAtomically(path, view_.HTMLText()))
        return true;
    reportWriteFailure(path);
    return false;
}

// ---- Commands ------------------------------------------------------------------------------

void FileCommands::New()
{
    // Only Cancel stops here. After Yes, the page is cleared once Save As returns.
    const QMessageBox::StandardButton answer = host_.AskForSave();
    if (answer == QMessageBox::Cancel)
        return;
    if (answer == QMessageBox::Yes)
        FileSaveAs();
    FileNew();
}

void FileCommands::FileNew()
{
    Page& page = host_.ThePage();
    // LoadingPage stays set while the page is cleared and the first style is chosen, and is
    // cleared before the Build screen shows.
    page.LoadingPage = true;
    host_.SetLogoChecked(true);
    page.ClearPage();
    host_.SetDocumentPath("");
    host_.SetCaption("");
    // Comes after ClearPage, so the empty page counts as unchanged.
    page.PageChanged = false;
    view_.SelectFirstStyle();
    page.LoadingPage = false;
    host_.ShowRedPill(kBuildState);
    host_.ShowBlankPanel();
}

void FileCommands::Open()
{
    if (const std::optional<OpenChoice> choice = openDialog())
        choose_.DoTemplate(choice->Path, choice->FilterIndex == 1);
}

void FileCommands::FileSave()
{
    const std::string current = host_.DocumentPath();
    // When the recorded file no longer exists, this is handled like having no path: the Save
    // dialog is shown.
    if (!current.empty() && FileExists(current)) {
        SaveBuilder(current);
        return;
    }
    if (saveInfoWanted())
        showSaveInfo();
    if (const std::optional<std::string> chosen = saveDialog(DocumentDialog("")))
        SaveBuilder(*chosen);
}

bool FileCommands::FileSaveAs()
{
    if (saveInfoWanted())
        showSaveInfo();
    // The current document path is proposed as the file name.
    const std::optional<std::string> chosen = saveDialog(DocumentDialog(host_.DocumentPath()));
    if (!chosen || !SaveBuilder(*chosen))
        return false;
    // The HTML copy takes the newly chosen name, and its write does not change the result.
    SaveFromHTML(HtmlFileOf(*chosen));
    host_.RefreshUploadList();
    return true;
}

void FileCommands::SaveAs()
{
    FileSaveAs();
    // The Choose screen's templates are read again, even when the dialog was cancelled.
    choose_.GetTemplates();
}

// Unlike FileSaveAs, this shows no info dialog and writes no HTML copy.
bool FileCommands::SaveChanges()
{
    const std::optional<std::string> chosen = saveDialog(DocumentDialog(host_.DocumentPath()));
    return chosen && SaveBuilder(*chosen);
}

void FileCommands::MakeTemplate()
{
    // Templates go to the template folder with extension wpt and no proposed name.
    if (const std::optional<std::string> chosen =
            saveDialog({std::string(kTemplateSaveFilter), "wpt", folders_.TemplateFolder, ""}))
        SaveBuilder(*chosen);
    choose_.GetTemplates();
}

// Three cases. With no path, message kSaveFirst is shown, then Save As; if that fails, it returns
// false. With a path and changes, the user is asked; Cancel returns false, OK saves through the
// dialog. With a path and no changes, it goes straight to the HTML copy.
bool FileCommands::SaveDocument()
{
    if (host_.DocumentPath().empty()) {
        messageBox(QMessageBox::Warning, kSaveFirst, QMessageBox::Ok);
        if (!FileSaveAs())
            return false;
    } else if (host_.ThePage().PageChanged) {
        if (messageBox(QMessageBox::Warning, kSaveChangesFirst, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
        if (!SaveChanges())
            return false;
    }
    // The path is read again here, because SaveBuilder may have just set it to the newly chosen
    // file.
    SaveFromHTML(HtmlFileOf(host_.DocumentPath()));
    return true;
}

} // namespace vantor
