/*
 * Turns the program's dialog requests into modal Qt windows parented to parent_. Message maps the
 * request's icon and buttons onto a QMessageBox and maps the pressed button back to an Answer. The
 * two file-name methods share one QFileDialog routine that differs only in open or save mode. The
 * document and picture openers run the program's own host forms and read their result only when
 * the form's Flag is 1. The optional results come back empty when the user cancels.
 */
#include "shell/QtUserDialogs.h"

#include "images/DialogFilter.h"
#include "images/DialogHost.h"
#include "shell/FindingsList.h"
#include "images/frmImagedlg.h"
#include "images/frmOpenDlg.h"
#include "shell/HtmlWarning.h"
#include "shell/SaveInfo.h"
#include "core/TextCodec.h"
#include "styles/ColourPanel.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace vantor {

namespace {

// MessageIcon::None, and any value not listed, falls out of the switch and shows no icon.
QMessageBox::Icon ToQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Each Answer present in the set adds its own Qt flag, so Yes|No gives a box with exactly the Yes
// and No buttons.
QMessageBox::StandardButtons ToQtButtons(Buttons buttons)
{
    QMessageBox::StandardButtons qt;
    if (buttons.Has(Answer::Ok)) qt |= QMessageBox::Ok;
    if (buttons.Has(Answer::Yes)) qt |= QMessageBox::Yes;
    if (buttons.Has(Answer::No)) qt |= QMessageBox::No;
    if (buttons.Has(Answer::Cancel)) qt |= QMessageBox::Cancel;
    return qt;
}

// exec returns the standard button that was pressed; any other value becomes Answer::None, which
// Message replaces with a fallback.
Answer FromQtButton(int button)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return Answer::None;
    }
}

// Save mode accepts a name that does not exist yet and adds DefaultExtension when the user types
// none; open mode accepts only an existing file. The first selected file is returned; a cancelled
// dialog or an empty selection gives std::nullopt.
std::optional<std::string> RunFileDialog(QWidget* parent, const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(parent);
    FitFileDialog(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(DialogNameFilters(request.Filter));
    dialog.setDefaultSuffix(ToDisplayText(request.DefaultExtension));
    dialog.setDirectory(ToDisplayText(request.StartFolder));
    // An empty FileName leaves the dialog with nothing preselected.
    if (!request.FileName.empty())
        dialog.selectFile(ToDisplayText(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FromDisplayText(dialog.selectedFiles().front());
}

} // namespace

Answer QtUserDialogs::Message(const MessageRequest& request)
{
    QMessageBox box(ToQtIcon(request.icon), ToDisplayText(request.caption), ToDisplayText(request.text),
                    ToQtButtons(request.buttons), parent_);
    // Y and N press Yes and No (the box's own mnemonics); Escape answers Cancel, or No when
    // there is no Cancel, as the standard boxes do.
    if (request.buttons.Has(Answer::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (request.buttons.Has(Answer::No))
        box.setEscapeButton(QMessageBox::No);
    else
        box.setEscapeButton(QMessageBox::Ok);
    // If the box ends without a standard button, the answer is Cancel when Cancel was offered,
    // otherwise No; for example, a Yes|No box closed another way answers No.
    const Answer answer = FromQtButton(box.exec());
    if (answer != Answer::None)
        return answer;
    return request.buttons.Has(Answer::Cancel) ? Answer::Cancel : Answer::No;
}

std::optional<std::string> QtUserDialogs::SaveFileName(const FileDialogRequest& request)
{
    return RunFileDialog(parent_, request, true);
}

std::optional<std::string> QtUserDialogs::OpenFileName(const FileDialogRequest& request)
{
    return RunFileDialog(parent_, request, false);
}

std::optional<OpenChoice> QtUserDialogs::OpenDocument(const std::string& saveFolder)
{
    // Only a Flag of 1 counts as a choice; every other value ends with no result.
    TfrmOpenDlg host(ToDisplayText(saveFolder), parent_);
    host.exec();
    if (host.Flag() != 1)
        return std::nullopt;
    // The file name is paired with the filter index chosen in the host form.
    return OpenChoice{FromDisplayText(host.FileName()), host.FilterIndex()};
}

std::optional<std::string> QtUserDialogs::OpenPicture(const std::string& startFolder)
{
    TfrmImagedlg host(ToDisplayText(startFolder), parent_);
    host.exec();
    if (host.Flag() != 1)
        return std::nullopt;
    return FromDisplayText(host.FileName());
}

std::optional<std::uint32_t> QtUserDialogs::ChooseColour(std::uint32_t initial)
{
    // QColorDialog returns an invalid colour when the dialog is cancelled, which becomes
    // std::nullopt.
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent_);
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

bool QtUserDialogs::HtmlChangeAlert()
{
    return AskHtmlChangeAlert(parent_);
}

void QtUserDialogs::SaveInformation()
{
    // help_ may be null; the form's link then does nothing.
    TfrmSaveInfo info(parent_, help_);
    info.exec();
}

FindingsChoice QtUserDialogs::ShowFindings(const FindingsRequest& request)
{
    // The choice is read after exec returns, from however the list was closed.
    FindingsList list(request, parent_);
    list.exec();
    return list.Choice();
}

} // namespace vantor
