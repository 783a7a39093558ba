#include "FtpServerFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vantor::test {

namespace {

int BoundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

int LoopbackSocket(bool listen)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    if (listen) ::listen(fd, 16);
    return fd;
}

// The port a test server started by `process` writes into `portFile` once it listens; 0 when
// it does not start or write one within ten seconds.
int WaitForPort(QProcess& process, const QString& portFile)
{
    if (!process.waitForStarted(5000)) return 0;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            const int port = file.readAll().trimmed().toInt();
            if (port > 0) return port;
        }
        QThread::msleep(20);
    }
    return 0;
}

// Stops a test server and waits for it.
void StopServer(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

FtpServer::FtpServer(const FtpServerOptions& options) : ipv6_(options.ipv6)
{
    const QString root = options.root.empty() ? dir_.path() + "/root" : QString::fromStdString(options.root);
    root_ = root.toStdString();
    QDir().mkpath(root);
    for (const std::string& sub : options.readOnly) QDir().mkpath(root + "/" + QString::fromStdString(sub));
    for (const std::string& sub : options.locked) QDir().mkpath(root + "/" + QString::fromStdString(sub));
    const QString portFile = dir_.path() + "/port";
    const bool sftp = options.kind == ServerKind::Sftp;
    QStringList arguments{sftp ? QStringLiteral(VANTOR_SOURCE_DIR "/tests/publish/sftp_server.py")
                               : QStringLiteral(VANTOR_SOURCE_DIR "/tests/publish/ftp_server.py"),
                          root, portFile, dir_.path() + "/commands.log"};
    if (options.kind == ServerKind::Tls) {
        arguments << "--tls" << dir_.path();
        if (!options.hostKeyFile.empty()) arguments << "--tls-key" << QString::fromStdString(options.hostKeyFile);
        fingerprintFile_ = dir_.path() + "/fingerprint";
    }
    if (sftp) {
        fingerprintFile_ = portFile + ".fingerprint";
        if (!options.hostKeyFile.empty()) arguments << "--host-key" << QString::fromStdString(options.hostKeyFile);
    }
    for (const std::string& sub : options.readOnly) arguments << "--readonly" << QString::fromStdString(sub);
    if (!sftp)
        for (const std::string& sub : options.locked) arguments << "--locked" << QString::fromStdString(sub);
    if (!sftp && options.noPassive) arguments << "--no-passive";
    if (!sftp && options.diskFull) arguments << "--disk-full";
    if (!sftp && options.dropAfter > 0) arguments << "--drop-after" << QString::number(options.dropAfter);
    if (!sftp && options.dropDataAfter > 0)
        arguments << "--drop-data-after" << QString::number(options.dropDataAfter);
    if (!sftp && !options.dropOnly.empty()) arguments << "--drop-only" << QString::fromStdString(options.dropOnly);
    if (!sftp && !options.refuse.empty()) arguments << "--refuse" << QString::fromStdString(options.refuse);
    if (!sftp && options.noRenameOver) arguments << "--no-rename-over";
    if (!sftp && options.throttle > 0) arguments << "--throttle" << QString::number(options.throttle);
    if (!sftp && !options.dropAfterRenameTo.empty())
        arguments << "--drop-after-rename-to" << QString::fromStdString(options.dropAfterRenameTo);
    if (!sftp && options.ipv6) arguments << "--ipv6";
    if (sftp && options.refuseLogins) arguments << "--refuse-logins";
    if (options.port > 0) arguments << "--port" << QString::number(options.port);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(dir_.path() + "/server.log"); // pyftpdlib's own log
    process_.start("/usr/bin/python3", arguments);
    port_ = WaitForPort(process_, portFile);
}

FtpServer::~FtpServer()
{
    StopServer(process_);
}

std::string FtpServer::Address() const
{
    return (ipv6_ ? "[::1]:" : "127.0.0.1:") + std::to_string(port_);
}

std::string FtpServer::Root() const { return root_; }

std::string FtpServer::Fingerprint() const
{
    if (fingerprintFile_.isEmpty()) return {};
    QFile file(fingerprintFile_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().trimmed().toStdString();
}

std::string FtpServer::CertificateFingerprint() const
{
    QFile file(dir_.path() + "/certificate");
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().trimmed().toStdString();
}

std::vector<std::string> FtpServer::Commands() const
{
    std::vector<std::string> commands;
    std::ifstream in(dir_.path().toStdString() + "/commands.log");
    for (std::string line; std::getline(in, line);) commands.push_back(line);
    return commands;
}

int FtpServer::CountCommands(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& command : Commands())
        if (command.rfind(prefix, 0) == 0) ++count;
    return count;
}

std::string FtpServer::FileBytes(const std::string& relative) const
{
    std::ifstream in(Root() + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FtpServer::Exists(const std::string& relative) const
{
    return QFile::exists(QString::fromStdString(Root() + "/" + relative));
}

HttpServer::HttpServer(const std::string& root)
{
    const QString portFile = dir_.path() + "/port";
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start("/usr/bin/python3", {QStringLiteral(VANTOR_SOURCE_DIR "/tests/publish/http_server.py"),
                                        QString::fromStdString(root), portFile});
    port_ = WaitForPort(process_, portFile);
}

HttpServer::~HttpServer()
{
    StopServer(process_);
}

SilentServer::SilentServer() : fd_(LoopbackSocket(true)), port_(fd_ >= 0 ? BoundPort(fd_) : 0) {}

SilentServer::~SilentServer()
{
    if (fd_ >= 0) ::close(fd_);
}

int ClosedPort()
{
    const int fd = LoopbackSocket(false); // bound, never listening: connections are refused
    const int port = fd >= 0 ? BoundPort(fd) : 0;
    if (fd >= 0) ::close(fd);
    return port;
}

} // namespace vantor::test
