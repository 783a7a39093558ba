#include "platform/ExecFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <unistd.h>

namespace vantor {
namespace {

// The program that `command` names, as the system would find it, or an empty text. The errno
// value explaining why there is none goes to `error`.
QString ResolveProgram(const QString& command, int& error)
{
    if (command.isEmpty()) {
        error = ENOENT;
        return {};
    }
    QString path = command;
    if (!command.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(command);
        if (path.isEmpty()) {
            error = ENOENT;
            return {};
        }
    }
    QFileInfo info(path);
    if (!info.exists()) {
        error = ENOENT;
        return {};
    }
    if (info.isDir() || !info.isExecutable()) {
        error = EACCES;
        return {};
    }
    return info.absoluteFilePath();
}

int NiceValue(TExecFile::TPriorityClass priority)
{
    switch (priority) {
    case TExecFile::pcIdle: return 19;
    case TExecFile::pcHigh: return -5;
    case TExecFile::pcRealTime: return -10;
    case TExecFile::pcNormal: break;
    }
    return 0;
}

} // namespace

TExecFile::TExecFile(QObject* parent) : QObject(parent) {}

bool TExecFile::Execute()
{
    errorCode_ = 0;
    startedProgram_.clear();
    const QString command = QString::fromStdString(CommandLine);
    const QStringList parameters = QProcess::splitCommand(QString::fromStdString(Parameters));

    int error = 0;
    QString program = ResolveProgram(command, error);
    if (!program.isEmpty() && start(program, parameters)) return true;
    if (!program.isEmpty()) error = errorCode_ ? errorCode_ : ENOEXEC;

    if (Associate) {
        int openerError = 0;
        QString opener = ResolveProgram(AssociationOpener(), openerError);
        if (opener.isEmpty()) return fail(openerError);
        if (!Wait) return startOpener(opener, QStringList{command} + parameters);
        if (start(opener, QStringList{command} + parameters)) return true;
        return fail(errorCode_ ? errorCode_ : ENOEXEC);
    }
    return fail(error);
}

bool TExecFile::start(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    const int nice = NiceValue(Priority);
    if (nice != 0) {
        // Lowering the priority always works; raising it needs rights the user may not have,
        // and then the program simply runs at the normal priority.
        process.setChildProcessModifier([nice] { (void)::nice(nice); });
    }
    if (!Wait) {
        process.setStandardInputFile(QProcess::nullDevice());
        if (!process.startDetached()) {
            errorCode_ = ENOEXEC;
            return false;
        }
        startedProgram_ = program;
        return true;
    }
    process.start();
    if (!process.waitForStarted(-1)) {
        errorCode_ = process.error() == QProcess::FailedToStart ? ENOEXEC : EIO;
        return false;
    }
    startedProgram_ = program;
    if (WaitStyle == wSuspend) {
        process.waitForFinished(-1);
    } else {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning) loop.exec();
    }
    return true;
}

// The opener hands the document to a program and often ends at once; when it finds no program
// it ends with an error, which must reach the user. So it runs below a small shell that waits
// for it a few seconds: the shell ends with the opener's exit code, or with 0 when the opener is
// still busy (it then runs the program itself and carries on alone when the shell ends). An
// exit code other than 0 raises OnFail later, from the event loop.
bool TExecFile::startOpener(const QString& opener, const QStringList& arguments)
{
    static const QString watch = QStringLiteral(
        "\"$@\" >/dev/null 2>&1 </dev/null & p=$!\n"
        "i=0\n"
        "while [ $i -lt %1 ]; do\n"
        "  if ! kill -0 $p 2>/dev/null; then wait $p; exit $?; fi\n"
        "  sleep 0.1; i=$((i+1))\n"
        "done\n"
        "exit 0\n");
    auto* process = new QProcess(this);
    process->setProgram(QStringLiteral("/bin/sh"));
    process->setArguments(QStringList{QStringLiteral("-c"), watch.arg(kOpenerWatchTenths), QStringLiteral("sh"), opener} +
                          arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && exitCode != 0)
            fail(ENOEXEC);
    });
    process->start();
    if (!process->waitForStarted(-1)) {
        process->deleteLater();
        return fail(ENOEXEC);
    }
    startedProgram_ = opener;
    return true;
}

bool TExecFile::fail(int code)
{
    errorCode_ = code;
    emit OnFail();
    return false;
}

} // namespace vantor
