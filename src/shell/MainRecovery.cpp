// The main window's recovery copies: while the page has unsaved changes, a copy is written a
// moment after the last change (on the recovery writer's own thread); a save, a page without
// changes or a normal close removes it. At start, copies left by a crash are offered back.

#include "shell/Main.h"

#include "document/ChooseScreen.h"
#include "document/PageDocument.h"
#include "document/Recovery.h"
#include "model/PageHistory.h"
#include "shell/ViewScreen.h"
#include "core/Paths.h"
#include "core/StringTable.h"

#include "ui_frmMain.h"

#include <QListWidget>

#include <QTimer>

namespace vantor {

namespace {
constexpr int kUntitledText = 33;
// The copy follows the last change by this much: at most this much typing is lost.
constexpr int kRecoveryDelayMs = 2000;
} // namespace

void TfrmMain::CreateRecovery()
{
    recovery_ = std::make_unique<RecoveryWriter>(RecoveryStore());
    timRecovery_ = new QTimer(this);
    timRecovery_->setObjectName("timRecovery");
    timRecovery_->setSingleShot(true);
    timRecovery_->setInterval(kRecoveryDelayMs);
    connect(timRecovery_, &QTimer::timeout, this, &TfrmMain::WriteRecoveryCopy);
    // Every step of the history is a change; the title's typing and the style are steps too.
    connect(&history_->Stack(), &QUndoStack::indexChanged, timRecovery_, qOverload<>(&QTimer::start));
    connect(&history_->Stack(), &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean)
            WriteRecoveryCopy();
    });
}

void TfrmMain::WriteRecoveryCopy()
{
    timRecovery_->stop();
    if (!page_.PageChanged) {
        recovery_->Remove();
        return;
    }
    // The page is turned into bytes here, where it lives; the disk is the writer's.
    const QListWidgetItem* style = ui_->lstStyles->currentItem();
    recovery_->Write(documentPath_, SerializePageDocument(page_, style ? SelectedStyleText() : "[None]"));
}

void TfrmMain::ForgetRecoveryCopy()
{
    timRecovery_->stop();
    recovery_->Remove();
    recovery_->Flush();
}

void TfrmMain::OfferRecoveredPages()
{
    recovery_->Flush();
    RecoveryStore& store = recovery_->Store();
    for (const RecoveredPage& left : store.LeftBehind()) {
        const std::string name = left.originalPath.empty() ? LoadStr(kUntitledText) : ExtractFileName(left.originalPath);
        MessageRequest question;
        question.icon = MessageIcon::Question;
        question.text = "Vantor Express closed without saving " + name + ". Open the recovered page?";
        question.buttons = Answer::Yes | Answer::No;
        if (dialogs_->Message(question) != Answer::Yes) {
            if (const FileResult moved = store.SetAside(left); !moved)
                ReportWriteFailure(*dialogs_, left.file, moved.error());
            continue;
        }
        // Opened on the Build screen as the changed page of its original document.
        choose_->DoTemplate(left.file, false);
        documentPath_ = left.originalPath;
        SetCaption(documentPath_);
        page_.PageChanged = true;
        history_->Clear();
        // This program's own copy takes over before the old one goes.
        WriteRecoveryCopy();
        recovery_->Flush();
        static_cast<void>(RemoveFile(left.file));
        // One page per window: further copies wait for the next start.
        return;
    }
}

} // namespace vantor
