#include "shell/RecoveryKeeper.h"

#include "document/ChooseScreen.h"
#include "document/PageDocument.h"
#include "model/Document.h"
#include "model/PageHistory.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserDialogs.h"

#include <QTimer>

namespace vantor {

namespace {
constexpr int kUntitledText = 33;
// The copy follows the last change by this much: at most this much typing is lost.
constexpr int kRecoveryDelayMs = 2000;
} // namespace

RecoveryKeeper::RecoveryKeeper(Document& document, ChooseScreen& choose, UserDialogs& dialogs, RecoveryStore store)
    : document_(document), choose_(choose), dialogs_(dialogs), writer_(std::move(store))
{
    timRecovery_ = new QTimer(this);
    timRecovery_->setObjectName("timRecovery");
    timRecovery_->setSingleShot(true);
    timRecovery_->setInterval(kRecoveryDelayMs);
    connect(timRecovery_, &QTimer::timeout, this, &RecoveryKeeper::WriteCopy);
    // Every step of the history is a change; the title's typing and the style are steps too.
    QUndoStack& stack = document_.History().Stack();
    connect(&stack, &QUndoStack::indexChanged, timRecovery_, qOverload<>(&QTimer::start));
    connect(&stack, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (clean)
            WriteCopy();
    });
}

void RecoveryKeeper::WriteCopy()
{
    timRecovery_->stop();
    if (!document_.Changed()) {
        writer_.Remove();
        return;
    }
    // The page is turned into bytes here, where it lives; the disk is the writer's.
    const std::string& style = document_.StyleName();
    writer_.Write(document_.Path(),
                  SerializePageDocument(document_.ThePage(), style.empty() ? Document::NoStyleName() : style));
}

void RecoveryKeeper::Forget()
{
    timRecovery_->stop();
    writer_.Remove();
    writer_.Flush();
}

void RecoveryKeeper::OfferRecoveredPages()
{
    writer_.Flush();
    RecoveryStore& store = writer_.Store();
    for (const RecoveredPage& left : store.LeftBehind()) {
        const std::string name = left.originalPath.empty() ? LoadStr(kUntitledText) : ExtractFileName(left.originalPath);
        MessageRequest question;
        question.icon = MessageIcon::Question;
        question.text = "Vantor Express closed without saving " + name + ". Open the recovered page?";
        question.buttons = Answer::Yes | Answer::No;
        if (dialogs_.Message(question) != Answer::Yes) {
            if (const FileResult moved = store.SetAside(left); !moved)
                ReportWriteFailure(dialogs_, left.file, moved.error());
            continue;
        }
        // Opened on the Build screen as the changed page of its original document.
        choose_.DoTemplate(left.file, false);
        document_.SetPath(left.originalPath);
        document_.ThePage().PageChanged = true;
        // The history starts here, and keeps the page marked as changed.
        document_.History().Clear();
        // This program's own copy takes over before the old one goes.
        WriteCopy();
        writer_.Flush();
        static_cast<void>(RemoveFile(left.file));
        // One page per window: further copies wait for the next start.
        return;
    }
}

} // namespace vantor
