/*
 * Builds and runs the page-choosing list, in which template files and saved pages from two folders
 * are shown with previews and can be opened, deleted or renamed. Free functions hold the rules
 * (gathering and sorting entries, checking names, deciding and carrying out a rename or delete),
 * so they need no widgets, and ChooseScreen wires them to the QListWidget and its menu. entries_
 * and the list's rows match index for index because GetTemplates rebuilds both together, and
 * SelectedEntry maps the selected row back to an entry. A rename runs from Rename through the
 * view's editor to a queued CaptionEditEnded, which rebuilds the list.
 */
#include "document/ChooseScreen.h"

#include "document/PageDocument.h"
#include "model/Document.h"
#include "model/Page.h"
#include "core/HelpService.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/Strings.h"
#include "core/Paths.h"
#include "core/Files.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vantor {

namespace {

constexpr int kDeleteQuestion = 5080;
constexpr int kBadPageName = 5082;
// A caption containing any of these characters is refused by IsValidPageName.
constexpr std::string_view kBadNameCharacters = "\\/:*?\"<>|";

bool HasExtension(const std::filesystem::path& file, std::string_view extension)
{
    // The extension is lowercased before comparing, so ".WPT" matches; the extension passed in
    // must therefore be lowercase, with its dot.
    return LowerCase(file.extension().string()) == extension;
}

void AddFolder(std::vector<TemplateEntry>& entries, const std::string& folder, std::string_view extension, int image)
{
    std::vector<TemplateEntry> found;
    std::error_code error;
    // A missing or unreadable folder, or an error partway through the listing, ends the scan
    // quietly with what was found so far; the error_code overloads keep it from throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& file = it->path();
        // is_regular_file skips directories whose names end in the extension.
        if (!HasExtension(file, extension) || !it->is_regular_file(error))
            continue;
        const std::string name = file.filename().string();
        found.push_back({StripExtension(name), JoinPath(folder, name), image});
    }
    // By name, letter case ignored, the same on every run whatever order the folder lists in.
    std::sort(found.begin(), found.end(), [](const TemplateEntry& a, const TemplateEntry& b) {
        const int byName = ToDisplayText(a.Caption).compare(ToDisplayText(b.Caption), Qt::CaseInsensitive);
        // Captions equal but for case fall back to a byte compare, so the order is fixed: "abc"
        // and "ABC" always sort with "ABC" first.
        return byName != 0 ? byName < 0 : a.Caption < b.Caption;
    });
    // Each folder is sorted on its own and then appended, so all templates come before all saved
    // pages.
    entries.insert(entries.end(), found.begin(), found.end());
}

} // namespace

// ---- The list's rules ----------------------------------------------------------------------

std::vector<TemplateEntry> GetTemplates(const std::string& templateFolder, const std::string& saveFolder)
{
    std::vector<TemplateEntry> entries;
    // .wpt files from the template folder get the template image, and .wpx files from the save
    // folder the saved-page image, which later picks the icon and whether a load keeps the path.
    AddFolder(entries, templateFolder, ".wpt", kTemplateImage);
    AddFolder(entries, saveFolder, ".wpx", kSavedPageImage);
    return entries;
}

bool IsValidPageName(std::string_view name)
{
    // Only forbidden characters count here; an empty or blank name passes and is handled by
    // DecideRename.
    return name.find_first_of(kBadNameCharacters) == std::string_view::npos;
}

RenameDecision DecideRename(const std::string& oldCaption, const std::string& newCaption, bool cancelled)
{
    // The order of checks matters: a blank name counts as a cancel before the character check, and
    // the character check comes before the compare, so an unchanged "a/b" is still BadName.
    if (cancelled || Trim(newCaption).empty())
        return RenameDecision::KeepOldName;
    if (!IsValidPageName(newCaption))
        return RenameDecision::BadName;
    // The compare is exact, so a change of letter case alone counts as a Rename.
    if (newCaption == oldCaption)
        return RenameDecision::Unchanged;
    return RenameDecision::Rename;
}

std::string RenamedDocumentPath(const std::string& path, const std::string& newCaption)
{
    const std::string name = ExtractFileName(path);
    // The extension is whatever StripExtension removed from the name, dot included, so "Home.wpx"
    // renamed to "Start" becomes "Start.wpx" in the same folder.
    const std::string extension = name.substr(StripExtension(name).size());
    return JoinPath(ExtractFileDir(path), newCaption + extension);
}

FileResult RenameDocumentFiles(const std::string& path, const std::string& newCaption)
{
    if (!FileExists(path))
        return FileResult::FromErrno(ENOENT);
    const std::string newPath = RenamedDocumentPath(path, newCaption);
    // The target is checked first because std::rename may replace an existing file on some
    // platforms; an existing target gives EEXIST and a missing source ENOENT.
    if (FileExists(newPath))
        return FileResult::FromErrno(EEXIST);
    if (std::rename(path.c_str(), newPath.c_str()) != 0)
        return FileResult::FromErrno(errno);
    // The thumbnail only serves the preview: a thumbnail left behind under the old name is
    // made anew at the next save.
    const std::string oldThumbnail = ThumbnailPath(path);
    const std::string newThumbnail = ThumbnailPath(newPath);
    // The thumbnail moves only when one exists and none already sits under the new name, and its
    // rename result is ignored.
    if (FileExists(oldThumbnail) && !FileExists(newThumbnail))
        static_cast<void>(std::rename(oldThumbnail.c_str(), newThumbnail.c_str()));
    return FileResult::Success();
}

FileResult DeleteDocumentFiles(const std::string& path)
{
    // The document goes first; if it cannot be removed the call returns at once and the thumbnail
    // stays.
    if (FileExists(path))
        if (FileResult removed = RemoveFile(path); !removed)
            return removed;
    const std::string thumbnail = ThumbnailPath(path);
    // Once the document is gone, or was never there, the thumbnail's removal result is the overall
    // result.
    if (FileExists(thumbnail))
        return RemoveFile(thumbnail);
    return FileResult::Success();
}

std::string DeleteQuestion(const std::string& path)
{
    // The question names the entry by its caption, the file name without its extension, in quotes.
    return LoadStr(kDeleteQuestion) + " \"" + StripExtension(ExtractFileName(path)) + "\"?";
}

// ---- The screen ----------------------------------------------------------------------------

ChooseScreen::ChooseScreen(Document& document, ScreenHost& host, UserDialogs& dialogs, HelpService& help,
                           ChooseWidgets widgets, std::string templateFolder, std::string saveFolder, QObject* parent)
    : QObject(parent), document_(document), host_(host), dialogs_(dialogs), help_(help), w_(widgets), templateFolder_(std::move(templateFolder)),
      saveFolder_(std::move(saveFolder))
{

    // No edit triggers, so a caption becomes editable only through Rename, which sets
    // ItemIsEditable on that one row.
    w_.lvTemplates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w_.lvTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport gets the filter for right-button releases; the list itself, below, gets it for
    // key presses.
    w_.lvTemplates->viewport()->installEventFilter(this);
    connect(w_.lvTemplates, &QListWidget::itemClicked, this, [this] { lvTemplatesClick(); });
    // Moving through the list with the keys shows each entry's preview, as a click does.
    connect(w_.lvTemplates, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        // While a caption is being edited, moving the current item shows no preview, and a null
        // current item after a rebuild shows nothing.
        if (current && !Renaming())
            lvTemplatesClick();
    });
    w_.lvTemplates->installEventFilter(this);
    connect(w_.lvTemplates, &QListWidget::itemDoubleClicked, this, [this] { lvTemplatesDblClick(); });
    connect(w_.lvTemplates->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // The list is rebuilt after the edit: let the view finish closing its editor first.
                const bool cancelled = hint == QAbstractItemDelegate::RevertModelCache;
                // Queued with zero delay, so CaptionEditEnded runs after the view is done with its
                // editor; RevertModelCache is the hint a cancelled edit ends with, and it is read
                // here as a cancel.
                QTimer::singleShot(0, this, [this, cancelled] { CaptionEditEnded(cancelled); });
            });
    // The menu actions may be absent, and each is connected only when it is given.
    if (w_.mnuDelete)
        connect(w_.mnuDelete, &QAction::triggered, this, &ChooseScreen::Delete);
    if (w_.mnuRename)
        connect(w_.mnuRename, &QAction::triggered, this, &ChooseScreen::Rename);
    if (w_.mnuFilesWhatsThis)
        connect(w_.mnuFilesWhatsThis, &QAction::triggered, this,
                [this] { help_.ShowPopup(kChooseListHelpContext); });
}

void ChooseScreen::GetTemplates()
{
    // Resetting the row ends any rename in progress, since the row it pointed at is about to go.
    renameRow_ = -1;
    w_.lvTemplates->clear();
    entries_ = vantor::GetTemplates(templateFolder_, saveFolder_);
    const QStyle* style = QApplication::style();
    // Index 0 is the template icon and 1 the saved-page icon.
    const QIcon icons[] = {style->standardIcon(QStyle::SP_FileDialogDetailedView), style->standardIcon(QStyle::SP_FileIcon)};
    for (const TemplateEntry& entry : entries_) {
        auto* item = new QListWidgetItem(icons[entry.ImageIndex == kSavedPageImage ? 1 : 0], ToDisplayText(entry.Caption));
        // The flags leave out ItemIsEditable, so every rebuilt row starts out not editable.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        w_.lvTemplates->addItem(item);
    }
    // After a rebuild no row is current or selected, so SelectedEntry gives nullptr until the user
    // picks one.
    w_.lvTemplates->setCurrentRow(-1);
    w_.lvTemplates->clearSelection();
    if (!entries_.empty())
        w_.lvTemplates->scrollToItem(w_.lvTemplates->item(0));
}

const TemplateEntry* ChooseScreen::SelectedEntry() const
{
    const QList<QListWidgetItem*> selected = w_.lvTemplates->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = w_.lvTemplates->row(selected.front());
    // Rows map to entries_ by index, which holds because GetTemplates adds one item per entry, in
    // order.
    return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(row)] : nullptr;
}

void ChooseScreen::ShowPreview(const std::string& path)
{
    // Each failure (file gone, no preview stored, picture not loadable) returns early and leaves
    // the shown preview as it was.
    if (!FileExists(path))
        return;
    const std::optional<std::string> thumbnail = ReadDocumentPreview(path);
    if (!thumbnail)
        return;
    // The preview read from the document is a file name, loaded here as a picture.
    const QPixmap picture(ToDisplayText(*thumbnail));
    if (picture.isNull())
        return;
    w_.imgPreView->setPixmap(picture);
    w_.imgFrontMascot->hide();
    w_.imgPreView->show();
    if (w_.lblChoosePreview)
        w_.lblChoosePreview->show();
}

void ChooseScreen::PaintThumbnail(const std::string& bitmap)
{
    QImage thumbnail;
    // The data must be a BMP image; anything else is ignored.
    if (!thumbnail.loadFromData(reinterpret_cast<const uchar*>(bitmap.data()), static_cast<int>(bitmap.size()), "BMP"))
        return;
    QPixmap canvas = w_.imgPreView->pixmap();
    // With no picture shown yet, a blank canvas of the label's size in its window colour is used;
    // otherwise the thumbnail is painted over the top-left corner of the current picture.
    if (canvas.isNull()) {
        canvas = QPixmap(w_.imgPreView->size());
        canvas.fill(w_.imgPreView->palette().color(QPalette::Window));
    }
    QPainter painter(&canvas);
    painter.drawImage(0, 0, thumbnail);
    // The painter is ended before the canvas is handed to the label, so the drawing is finished
    // when it is shown.
    painter.end();
    w_.imgPreView->setPixmap(canvas);
}

void ChooseScreen::DoTemplate(const std::string& path, bool isSavedPage, bool fromStateChange)
{
    // Hand edits of the HTML text belong to the page now shown: nothing is replaced unless the
    // user lets them go.
    if (!ConfirmDropHtmlEdits(document_, dialogs_))
        return;
    Page& page = document_.ThePage();
    // LoadingPage stays set until the end of the method, on every branch including Cancel.
    page.LoadingPage = true;
    document_.SetStyleName(Document::NoStyleName());

    // Yes saves through the host before the page is replaced, No goes on without saving, and
    // Cancel skips the replacement.
    const Answer answer = AskForSave(document_, dialogs_);
    if (answer == Answer::Yes)
        host_.SaveAs();
    if (answer != Answer::Cancel) {
        // BeginReplace and EndReplace bracket the whole swap, and the path is cleared so that the
        // page starts untitled.
        document_.BeginReplace();
        page.ClearPage();
        document_.SetLogo(true);
        document_.SetPath("");
        page.PageChanged = false;
        // A missing file leaves an empty page with the logo on.
        if (FileExists(path)) {
            const LoadedDocument read = ReadPageDocument(path);
            document_.TakeReadPage(read.page, read.result.StyleName);
            // A file that could not be read to its end opens untitled, so that no save can
            // replace it with the blocks that were read.
            if (read.result.End != DocumentReadEnd::Complete)
                dialogs_.Message({MessageIcon::Warning, IncompleteReadMessage(path, read.result), Answer::Ok});
            else if (isSavedPage)
                document_.SetPath(path);
        }
        if (page.Count() > 0)
            page.SelectBlock(0);
        document_.EndReplace();
        // Calls through LoadSelectedEntry pass true and do not switch the host to Build here.
        if (!fromStateChange)
            host_.ShowRedPill(WorkState::Build);
    }
    page.LoadingPage = false;
}

bool ChooseScreen::LoadSelectedEntry()
{
    const TemplateEntry* entry = SelectedEntry();
    // No selection counts as success; declining to drop the HTML edits returns false before
    // DoTemplate is called.
    if (!entry)
        return true;
    if (!ConfirmDropHtmlEdits(document_, dialogs_))
        return false;
    // The entry is copied, so its path and kind do not depend on entries_ staying unchanged while
    // DoTemplate runs.
    const TemplateEntry chosen = *entry;
    DoTemplate(chosen.FullPath, chosen.ImageIndex == kSavedPageImage, true);
    return true;
}

void ChooseScreen::lvTemplatesClick()
{
    if (const TemplateEntry* entry = SelectedEntry())
        ShowPreview(entry->FullPath);
}

void ChooseScreen::lvTemplatesDblClick()
{
    if (const TemplateEntry* entry = SelectedEntry()) {
        const TemplateEntry chosen = *entry;
        DoTemplate(chosen.FullPath, chosen.ImageIndex == kSavedPageImage);
    }
}

bool ChooseScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Enter opens the chosen entry, as a double click does (not while its caption is edited).
    if (watched == w_.lvTemplates && event->type() == QEvent::KeyPress && !Renaming()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter with nothing selected falls through to the list's own handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SelectedEntry()) {
            lvTemplatesDblClick();
            return true;
        }
    }
    if (watched == w_.lvTemplates->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The right button's release, not its press, opens the menu; with no selection or no menu
        // a help request is emitted at the same screen point, and the event is consumed either
        // way.
        if (mouse->button() == Qt::RightButton) {
            const QPoint at = mouse->globalPosition().toPoint();
            if (SelectedEntry() && w_.popFiles)
                w_.popFiles->popup(at);
            else
                emit whatsThisRequested(kChooseListHelpContext, at);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- Delete and Rename ---------------------------------------------------------------------

void ChooseScreen::Delete()
{
    const TemplateEntry* entry = SelectedEntry();
    if (!entry)
        return;
    // The path is copied before the dialog, because GetTemplates later replaces entries_.
    const std::string path = entry->FullPath;
    if (dialogs_.Message({MessageIcon::Warning, DeleteQuestion(path), Answer::Yes | Answer::No}) != Answer::Yes)
        return;
    // A file that cannot be deleted stays in the list, which shows it.
    static_cast<void>(DeleteDocumentFiles(path));
    GetTemplates();
}

void ChooseScreen::Rename()
{
    const TemplateEntry* entry = SelectedEntry();
    if (!entry || Renaming())
        return;
    // A copy of the entry is kept, so the old caption and path survive until the edit ends, even
    // across a rebuild.
    renameEntry_ = *entry;
    // The row is the entry's index in entries_, taken by pointer difference, which works because
    // SelectedEntry points into entries_.
    renameRow_ = static_cast<int>(entry - entries_.data());
    QListWidgetItem* item = w_.lvTemplates->item(renameRow_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    w_.lvTemplates->editItem(item);
}

void ChooseScreen::CaptionEditEnded(bool cancelled)
{
    // Ignored when no rename is going on, for example when an editor closes after GetTemplates has
    // reset renameRow_.
    if (!Renaming())
        return;
    QListWidgetItem* item = w_.lvTemplates->item(renameRow_);
    // renameRow_ is cleared before any dialog can show, so a second editor-closed signal does
    // nothing.
    renameRow_ = -1;
    if (!item)
        return;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    const std::string oldCaption = renameEntry_.Caption;
    // The edited text is trimmed before deciding, so " Start " is treated as "Start".
    const std::string newCaption = Trim(FromDisplayText(item->text()));
    switch (DecideRename(oldCaption, newCaption, cancelled)) {
    case RenameDecision::KeepOldName:
        item->setText(ToDisplayText(oldCaption));
        return;
    case RenameDecision::BadName:
        ShowStringMessage(dialogs_, MessageIcon::Warning, kBadPageName, Answer::Ok);
        item->setText(ToDisplayText(oldCaption));
        return;
    case RenameDecision::Unchanged:
        return;
    case RenameDecision::Rename:
        // A refused rename (the name is taken) shows the old caption again in the rebuilt list.
        if (RenameDocumentFiles(renameEntry_.FullPath, newCaption) && renameEntry_.FullPath == document_.Path()) {
            // The open document was renamed: it is saved under its new name from now on.
            document_.SetPath(RenamedDocumentPath(renameEntry_.FullPath, newCaption));
        }
        GetTemplates();
        return;
    }
}

} // namespace vantor
