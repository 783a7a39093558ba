// The upload's client over the three connection types, against real loopback servers: plain
// FTP, FTP with TLS (self-signed certificate) and SFTP (a new host key each start).
#include "FtpServerFixture.h"
#include "TransferAssert.h"
#include "publish/FtpClient.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

using namespace vantor;
using vantor::test::FtpServer;
using vantor::test::FtpServerOptions;
using vantor::test::ServerKind;
using vantor::test::Done;
using vantor::test::FailedWith;

namespace {

std::string WriteLocal(const QTemporaryDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string Binary(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
    return bytes;
}

FtpProtocol ProtocolOf(ServerKind kind)
{
    return kind == ServerKind::Sftp ? FtpProtocol::Sftp : kind == ServerKind::Tls ? FtpProtocol::Tls : FtpProtocol::Plain;
}

void Prepare(FtpClient& ftp, const FtpServer& server, ServerKind kind)
{
    ftp.HostAddress = server.Address();
    ftp.UserName = FtpServer::kUser;
    ftp.Password = FtpServer::kPassword;
    ftp.TimeoutSeconds = 10;
    ftp.Protocol = ProtocolOf(kind);
}

// Whether the server saw a password: the FTP servers log "PASS", the SFTP server "LOGIN".
bool PasswordSent(const FtpServer& server)
{
    return server.CountCommands("PASS") > 0 || server.CountCommands("LOGIN") > 0;
}

class ConnectionTypes : public ::testing::TestWithParam<ServerKind> {};

} // namespace

TEST_P(ConnectionTypes, TheSameTreeArrives)
{
    const ServerKind kind = GetParam();
    FtpServer server({.kind = kind, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    const std::string page = "<html><body>Hello\r\nworld</body></html>\r\n";
    const std::string picture = Binary(200000);
    const std::string pagePath = WriteLocal(local, "index.html", page);
    const std::string picturePath = WriteLocal(local, "a b.gif", picture);

    FtpClient ftp;
    Prepare(ftp, server, kind);
    ftp.TrustedFingerprint = server.Fingerprint(); // empty for plain FTP
    ASSERT_TRUE(Done(ftp.Connect()));
    ASSERT_TRUE(Done(ftp.MakeDirectory("my site")));
    EXPECT_TRUE(FailedWith(ftp.MakeDirectory("my site"), TransferFailure::Directory)); // it exists now
    ASSERT_TRUE(Done(ftp.ChangeDirectory("my site")));
    ASSERT_TRUE(Done(ftp.MakeDirectory("graphics")));
    ftp.Binary = false;
    ftp.LocalFile = pagePath;
    ftp.RemoteFile = "index.html";
    ASSERT_TRUE(Done(ftp.Store()));
    ftp.Binary = true;
    ftp.LocalFile = picturePath;
    ftp.RemoteFile = "graphics/a b.gif";
    ASSERT_TRUE(Done(ftp.Store()));
    EXPECT_EQ(ftp.TransferredBytes(), static_cast<long long>(picture.size()));
    EXPECT_TRUE(FailedWith(ftp.ChangeDirectory("missing"), TransferFailure::Directory));
    EXPECT_TRUE(ftp.Disconnect());

    EXPECT_EQ(server.FileBytes("my site/graphics/a b.gif"), picture);
    EXPECT_EQ(server.FileBytes("my site/index.html"), page);
}

INSTANTIATE_TEST_SUITE_P(Servers, ConnectionTypes,
                         ::testing::Values(ServerKind::Plain, ServerKind::Tls, ServerKind::Sftp),
                         [](const auto& info) {
                             return info.param == ServerKind::Sftp  ? std::string("Sftp")
                                    : info.param == ServerKind::Tls ? std::string("Tls")
                                                                    : std::string("Plain");
                         });

class TrustOnFirstUse : public ::testing::TestWithParam<ServerKind> {};

TEST_P(TrustOnFirstUse, UnknownRefusedThenTrustedThenAChangedKeyRefused)
{
    const ServerKind kind = GetParam();
    FtpServer first({.kind = kind, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    ASSERT_TRUE(first.Running());
    ASSERT_EQ(first.Fingerprint().rfind("SHA256:", 0), 0u);

    FtpClient ftp;
    Prepare(ftp, first, kind);
    const TransferResult unknown = ftp.Connect();
    EXPECT_TRUE(FailedWith(unknown, TransferFailure::KeyNotTrusted));
    EXPECT_EQ(unknown.seenKey, first.Fingerprint());
    EXPECT_EQ(unknown.hostKey, kind == ServerKind::Sftp);
    EXPECT_NE(unknown.text.find(first.Fingerprint()), std::string::npos) << unknown.text;
    EXPECT_FALSE(ftp.Connected());
    EXPECT_FALSE(PasswordSent(first));

    ftp.TrustedFingerprint = unknown.seenKey;
    ASSERT_TRUE(Done(ftp.Connect()));
    EXPECT_TRUE(PasswordSent(first));
    EXPECT_TRUE(ftp.Disconnect());

    FtpServer second({.kind = kind, .hostKeyFile = {}, .readOnly = {}, .locked = {}}); // a new key on another port stands in for a changed server
    ASSERT_TRUE(second.Running());
    ASSERT_NE(second.Fingerprint(), first.Fingerprint());
    Prepare(ftp, second, kind);
    const TransferResult changed = ftp.Connect();
    EXPECT_TRUE(FailedWith(changed, TransferFailure::KeyChanged));
    EXPECT_EQ(changed.seenKey, second.Fingerprint());
    EXPECT_NE(changed.text.find("changed"), std::string::npos) << changed.text;
    EXPECT_FALSE(PasswordSent(second));

    ftp.TrustedFingerprint = "SHA256:not base64!";
    EXPECT_FALSE(ftp.Connect());
    EXPECT_FALSE(PasswordSent(second));
}

INSTANTIATE_TEST_SUITE_P(Servers, TrustOnFirstUse, ::testing::Values(ServerKind::Tls, ServerKind::Sftp),
                         [](const auto& info) {
                             return info.param == ServerKind::Sftp ? std::string("Sftp") : std::string("Tls");
                         });

TEST(SecureFtp, PlainFtpToATlsOnlyServerIsRefusedBeforeThePassword)
{
    FtpServer server({.kind = ServerKind::Tls, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    ASSERT_TRUE(server.Running());
    FtpClient ftp;
    Prepare(ftp, server, ServerKind::Plain);
    EXPECT_FALSE(ftp.Connect());
    EXPECT_FALSE(PasswordSent(server));
}

TEST(SecureFtp, TlsToAPlainOnlyServerNeverSendsThePassword)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    FtpClient ftp;
    Prepare(ftp, server, ServerKind::Tls);
    EXPECT_TRUE(FailedWith(ftp.Connect(), TransferFailure::TlsRefused));
    EXPECT_FALSE(PasswordSent(server));
}

TEST(SecureFtp, SftpAddressesDefaultToPort22)
{
    EXPECT_EQ(ParseFtpAddress("sftp://host/")->port, 22);
    EXPECT_EQ(ParseFtpAddress("host", DefaultPort(FtpProtocol::Sftp))->port, 22);
    EXPECT_EQ(ParseFtpAddress("host:2222", DefaultPort(FtpProtocol::Sftp))->port, 2222);
    EXPECT_EQ(ParseFtpAddress("ftps://host")->port, 21);
    EXPECT_EQ(ParseFtpAddress("FTPS://host")->host, "host");
}
