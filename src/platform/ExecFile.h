#pragma once
// TExecFile starts a program, or opens a document with the program associated with it.
//
// Execute first tries CommandLine as a program, with Parameters as its arguments (split as a
// shell would, quotes kept together). When that cannot start and Associate is set, the document
// is handed to the desktop's opener ("xdg-open", looked up on PATH), which starts the program
// associated with the document's type. When nothing starts, the error code is kept and OnFail
// is raised; an opener that cannot start any program (it ends with an error) raises OnFail a
// moment later, from the event loop. With Wait set, Execute returns only when the started program has ended: wSuspend
// blocks, wRegular keeps handling the window's events meanwhile (quitting the program ends the
// wait).

#include <QObject>
#include <QString>
#include <string>

namespace vantor {

class TExecFile : public QObject {
    Q_OBJECT
public:
    enum TPriorityClass { pcNormal, pcIdle, pcHigh, pcRealTime };
    enum TWaitStyle { wRegular, wSuspend };
    enum TWindowStyle { wsNorm, wsMinimize, wsMaximize, wsHide, wsMinNoActivate, wsShowNoActivate };

    explicit TExecFile(QObject* parent = nullptr);

    bool Associate = false;
    std::string CommandLine;
    std::string Parameters;
    TPriorityClass Priority = pcNormal;
    bool Wait = false;
    TWaitStyle WaitStyle = wRegular;
    TWindowStyle WindowStyle = wsNorm; // a request to the desktop; programs here place their own windows

    // Returns whether something was started (and, with Wait, has ended).
    bool Execute();

    // The system error code of the last failure (an errno value); 0 after a success.
    int ErrorCode() const { return errorCode_; }
    // The program that the last successful Execute started.
    const QString& StartedProgram() const { return startedProgram_; }

    // Name of the desktop's opener of documents.
    static QString AssociationOpener() { return QStringLiteral("xdg-open"); }
    // How long, in tenths of a second, an opener started without Wait is watched for a failure.
    static constexpr int kOpenerWatchTenths = 50;

signals:
    // Nothing could be started; ErrorCode() holds the reason. Also raised by whoever hands the
    // component a document it could not even write.
    void OnFail();

private:
    bool start(const QString& program, const QStringList& arguments);
    bool startOpener(const QString& opener, const QStringList& arguments);
    bool fail(int code);

    int errorCode_ = 0;
    QString startedProgram_;
};

} // namespace vantor
