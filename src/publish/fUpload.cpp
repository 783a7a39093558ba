#include "publish/fUpload.h"
#include "core/ProgramLook.h"

#include "ui_fUpload.h"

#include "core/Pictures.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/UserDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace vantor {

namespace {

// Entries are looked up by number in the string table and converted for display.
QString Text(int id) { return ToDisplayText(LoadStr(id)); }

} // namespace

TfrmUpload::TfrmUpload(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmUpload>()), dialogs_(dialogs)
{
    ui_->setupUi(this);
    // A dialog border without a close box: Cancel is the only way to stop early.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(349, 188);
    setModal(true);
    setPalette(SilverPalette(palette()));
    setAutoFillBackground(true);
    setFont(ProgramFont());
    setWindowTitle(Text(200));
    ui_->lblUpProgress->setText(Text(201));
    ui_->lblUpFTPStat->setText(Text(202));
    ui_->butCancel->setText(Text(7));

    const QList<QPixmap> frames = ResourceAnimation(QStringLiteral("ProgressAvi"));
    animTimer_ = new QTimer(this);
    animTimer_->setInterval(100);
    // The counter wraps by the frame count: with 8 frames, counter 9 shows frame 1; ten frames a
    // second.
    connect(animTimer_, &QTimer::timeout, this, [this, frames] {
        if (frames.isEmpty()) return;
        ui_->animProgress->setPixmap(frames.at(animFrame_ % frames.size()));
        ++animFrame_;
    });
    if (!frames.isEmpty()) ui_->animProgress->setPixmap(frames.first());
    animTimer_->start();

    // A timer fires only while an event loop runs, so the upload begins after the dialog is shown
    // and SetServer and SetPage have been called.
    timInit_ = new QTimer(this);
    timInit_->setObjectName(QStringLiteral("timInit"));
    timInit_->setInterval(100);
    connect(timInit_, &QTimer::timeout, this, &TfrmUpload::timInitTimer);
    timInit_->start();

    connect(ui_->butCancel, &QPushButton::clicked, this, &TfrmUpload::butCancelClick);
}

TfrmUpload::~TfrmUpload()
{
    FormClose();
}

void TfrmUpload::SetServer(const tWWWServerType& server)
{
    // Both sessions get the server; git_ alone decides which one RunUpload uses.
    git_ = IsGitServer(server);
    session_.Server = server;
    gitSession_.Server = server;
}

void TfrmUpload::SetPage(const std::string& documentPath, const std::string& htmlFolder, const UploadList& files)
{
    session_.DocumentPath = gitSession_.DocumentPath = documentPath;
    session_.HtmlFolder = gitSession_.HtmlFolder = htmlFolder;
    session_.Files = gitSession_.Files = files;
}

void TfrmUpload::timInitTimer()
{
    timInit_->stop(); // the upload runs once
    RunUpload();
}

void TfrmUpload::RunUpload()
{
    if (git_) {
        // Undo returns its own result, so it is copied into UploadSucceeded; the FTP rollback sets
        // that flag itself.
        if (rollback_) gitSession_.UploadSucceeded = gitSession_.Undo();
        else gitSession_.RunUpload();
    } else {
        if (rollback_) session_.RunRollback(); // UploadSucceeded tells
        else session_.RunUpload();
    }
    // Runs after failures too: a key trusted during a failed upload is still kept.
    StoreWhatWasLearnt();
    finished_ = true;
    close();
}

void TfrmUpload::StoreWhatWasLearnt()
{
    if (!Job().TrustChanged) return;
    // The user trusted the server's key (or agreed to http://): kept in its record.
    TVantorReg reg;
    if (!vantor::StoreWhatWasLearnt(reg, Server()))
        dialogs_.Message({MessageIcon::Warning,
                          git_ ? "What you agreed to for this server could not be saved in the settings."
                               : "The server's fingerprint could not be saved in the settings.",
                          Answer::Ok, LoadStr(5000)});
}

void TfrmUpload::butCancelClick()
{
    // The run ending and Cancel both close the window; the flag keeps the second from acting
    // again.
    if (finished_) return;
    if (git_) gitSession_.Cancel();
    else session_.Cancel();
    // Pending events run once before the window closes.
    QCoreApplication::processEvents();
    finished_ = true;
    close();
}

void TfrmUpload::FormClose()
{
    // Both the destructor and closeEvent call this; the flag makes the second call do nothing.
    if (closed_) return;
    closed_ = true;
    animTimer_->stop();
    session_.Close();
}

void TfrmUpload::closeEvent(QCloseEvent* event)
{
    if (!finished_) { // only the upload's end or Cancel close the window
        event->ignore();
        return;
    }
    // While the FTP client is still busy the session is not closed here; the destructor closes it
    // later.
    if (!ftp_.Busy()) FormClose();
    QDialog::closeEvent(event);
    done(UploadSucceeded() ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmUpload::reject()
{
    // Escape comes here, so it closes the window only after the run has finished.
    if (finished_) QDialog::reject(); // the Escape key does not stop an upload
}

void TfrmUpload::ShowStatus(const std::string& text)
{
    ui_->lblFTPStatus->setText(ToDisplayText(text));
}

void TfrmUpload::ShowMessage(const std::string& text)
{
    dialogs_.Message({MessageIcon::Information, text, Answer::Ok, LoadStr(5000)});
}

void TfrmUpload::ShowProgress(int position, int maximum)
{
    ui_->pbProgress->setRange(0, maximum);
    ui_->pbProgress->setValue(position);
}

} // namespace vantor

namespace vantor {

bool TfrmUpload::AskTrustKey(const std::string& question)
{
    // Only the Yes answer trusts the key; No or any other answer declines it.
    return dialogs_.Message({MessageIcon::Warning, question, Answer::Yes | Answer::No, LoadStr(5000)}) == Answer::Yes;
}

bool TfrmUpload::AskPlainFtp(const std::string& question)
{
    return dialogs_.Message({MessageIcon::Warning, question, Answer::Yes | Answer::No, LoadStr(5000)}) == Answer::Yes;
}

bool TfrmUpload::AskMakeBranch(const std::string& question)
{
    return dialogs_.Message({MessageIcon::Question, question, Answer::Yes | Answer::No, LoadStr(5000)}) == Answer::Yes;
}

} // namespace vantor
