#pragma once
// The recovery copies of the open page: while the page has unsaved changes, a copy is written a
// moment after the last change (on the recovery writer's own thread); a save, a page without
// changes or a normal close removes it. At start, copies left by a crash are offered back.

#include "document/Recovery.h"

#include <QObject>

class QTimer;

namespace vantor {

class ChooseScreen;
class Document;
class UserDialogs;

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // Follows `document`'s history; a recovered page opens through `choose`.
    RecoveryKeeper(Document& document, ChooseScreen& choose, UserDialogs& dialogs, RecoveryStore store = RecoveryStore());

    // At start: asks about each recovery copy left by a program that ended without saving, and
    // opens the first one the user wants.
    void OfferRecoveredPages();
    // The page closes normally: its copy goes.
    void Forget();

private:
    void WriteCopy();

    Document& document_;
    ChooseScreen& choose_;
    UserDialogs& dialogs_;
    RecoveryWriter writer_;
    QTimer* timRecovery_;
};

} // namespace vantor
