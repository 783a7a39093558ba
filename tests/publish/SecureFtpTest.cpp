// The upload's client over the three connection types, against real loopback servers: plain
// FTP, FTP with TLS (self-signed certificate) and SFTP (a new host key each start).
#include "FtpServerFixture.h"
#include "TransferAssert.h"
#include "publish/FtpClient.h"
#include "publish/WWWServer.h"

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
    // Returns the full path so the test can hand it to the client as LocalFile.
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string Binary(size_t size)
{
    std::string bytes(size, '\0');
    // Depends only on the index, so the bytes the server holds can be compared exactly with a
    // fresh call.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
    return bytes;
}

FtpProtocol ProtocolOf(ServerKind kind)
{
    return kind == ServerKind::Sftp ? FtpProtocol::Sftp : kind == ServerKind::Tls ? FtpProtocol::Tls : FtpProtocol::Plain;
}

// TrustedFingerprint is left as it is, so a reused client keeps whatever it trusted before;
// TrustOnFirstUse relies on this.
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
    // An unknown protocol logs neither word, so this counts any attempt to log in.
    return server.CountCommands("PASS") > 0 || server.CountCommands("LOGIN") > 0;
}

class ConnectionTypes : public ::testing::TestWithParam<ServerKind> {};

} // namespace

TEST_P(ConnectionTypes, TheSameTreeArrives)
{
    const ServerKind kind = GetParam();
    // Every option is named so the server starts with defaults and a new key.
    FtpServer server({.kind = kind, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    const std::string page = "<html><body>Hello\r\nworld</body></html>\r\n";
    const std::string picture = Binary(200000);
    const std::string pagePath = WriteLocal(local, "index.html", page);
    const std::string picturePath = WriteLocal(local, "a b.gif", picture);

    FtpClient ftp;
    Prepare(ftp, server, kind);
    // The same line works for all three kinds; for plain FTP the fingerprint is empty.
    ftp.TrustedFingerprint = server.Fingerprint(); // empty for plain FTP
    ASSERT_TRUE(Done(ftp.Connect()));
    ASSERT_TRUE(Done(ftp.MakeDirectory("my site")));
    // Making a folder that already exists fails with the Directory failure rather than succeeding.
    EXPECT_TRUE(FailedWith(ftp.MakeDirectory("my site"), TransferFailure::Directory)); // it exists now
    ASSERT_TRUE(Done(ftp.ChangeDirectory("my site")));
    ASSERT_TRUE(Done(ftp.MakeDirectory("graphics")));
    // The page goes in text mode, yet the comparison below still expects its CRLF bytes unchanged.
    ftp.Binary = false;
    ftp.LocalFile = pagePath;
    ftp.RemoteFile = "index.html";
    ASSERT_TRUE(Done(ftp.Store()));
    ftp.Binary = true;
    ftp.LocalFile = picturePath;
    // The remote path is relative to "my site" and contains a space.
    ftp.RemoteFile = "graphics/a b.gif";
    ASSERT_TRUE(Done(ftp.Store()));
    // Reports the picture's 200000 bytes.
    EXPECT_EQ(ftp.TransferredBytes(), static_cast<long long>(picture.size()));
    EXPECT_TRUE(FailedWith(ftp.ChangeDirectory("missing"), TransferFailure::Directory));
    EXPECT_TRUE(ftp.Disconnect());

    // Server paths are relative to its root, where "my site" was created.
    EXPECT_EQ(server.FileBytes("my site/graphics/a b.gif"), picture);
    EXPECT_EQ(server.FileBytes("my site/index.html"), page);
}

// Names the instances after the server kind so test output shows which connection failed.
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
    // With nothing trusted, Connect refuses the server and reports the key it saw, so the user can
    // choose to trust it.
    const TransferResult unknown = ftp.Connect();
    EXPECT_TRUE(FailedWith(unknown, TransferFailure::KeyNotTrusted));
    EXPECT_EQ(unknown.seenKey, first.Fingerprint());
    // hostKey is set only for SFTP; seenCertificate, below, only for TLS.
    EXPECT_EQ(unknown.hostKey, kind == ServerKind::Sftp);
    // A certificate is shown by its own fingerprint, in the hexadecimal pairs hosts show.
    const std::string shown = kind == ServerKind::Tls ? first.CertificateFingerprint() : first.Fingerprint();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(unknown.seenCertificate, kind == ServerKind::Tls ? shown : "");
    EXPECT_NE(unknown.text.find(shown), std::string::npos) << unknown.text;
    // The refusal comes before login: the client is not left connected and no password reached the
    // server.
    EXPECT_FALSE(ftp.Connected());
    EXPECT_FALSE(PasswordSent(first));

    // Trusting exactly the reported key lets the same client log in.
    ftp.TrustedFingerprint = unknown.seenKey;
    ASSERT_TRUE(Done(ftp.Connect()));
    EXPECT_TRUE(PasswordSent(first));
    EXPECT_TRUE(ftp.Disconnect());

    FtpServer second({.kind = kind, .hostKeyFile = {}, .readOnly = {}, .locked = {}}); // a new key on another port stands in for a changed server
    ASSERT_TRUE(second.Running());
    ASSERT_NE(second.Fingerprint(), first.Fingerprint());
    // Prepare keeps first's trusted key, so the new key counts as changed rather than unknown.
    Prepare(ftp, second, kind);
    const TransferResult changed = ftp.Connect();
    EXPECT_TRUE(FailedWith(changed, TransferFailure::KeyChanged));
    EXPECT_EQ(changed.seenKey, second.Fingerprint());
    EXPECT_NE(changed.text.find("changed"), std::string::npos) << changed.text;
    EXPECT_FALSE(PasswordSent(second));

    // A malformed trusted value also ends in failure before any password is sent.
    ftp.TrustedFingerprint = "SHA256:not base64!";
    EXPECT_FALSE(ftp.Connect());
    EXPECT_FALSE(PasswordSent(second));
}

INSTANTIATE_TEST_SUITE_P(Servers, TrustOnFirstUse, ::testing::Values(ServerKind::Tls, ServerKind::Sftp),
                         [](const auto& info) {
                             return info.param == ServerKind::Sftp ? std::string("Sftp") : std::string("Tls");
                         });

// A plain login to a TLS-only server must fail without the password crossing in the clear.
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
    // A TLS request refused by a plain server is reported as TlsRefused, and login is never tried.
    EXPECT_TRUE(FailedWith(ftp.Connect(), TransferFailure::TlsRefused));
    EXPECT_FALSE(PasswordSent(server));
}

TEST(SecureFtp, CertificateFingerprintsAsTheUserTypesThem)
{
    // 32 uppercase hexadecimal pairs joined by colons, the normal form every accepted spelling
    // becomes.
    const std::string pairs = "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:"
                              "23:45:67:89";
    struct Case {
        std::string typed, normal;
    } cases[] = {
        {pairs, pairs},
        {"abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789", pairs},
        {"ab:cd:ef:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:abcdef0123456789abcdef0123456789", pairs},
        {pairs.substr(3), ""},               // too short
        {pairs + ":00", ""},                 // too long
        {"SHA256:" + std::string(43, 'A'), ""}, // a key's fingerprint
        {"GG" + pairs.substr(2), ""},
    };
    // Bare or partly colon-separated hex in either case normalises to the pairs. 31 pairs, 33
    // pairs, a SHA256 key fingerprint or a non-hex digit yields an empty string.
    for (const Case& c : cases) EXPECT_EQ(NormalCertificateFingerprint(c.typed), c.normal) << c.typed;
}

// A certificate trusted by its own fingerprint, then renewed with the same key: accepted, and the
// new fingerprint learned; a certificate with another key is refused, named by both fingerprints.
TEST(SecureFtp, ACertificateRenewedWithTheSameKeyIsAccepted)
{
    QTemporaryDir keys;
    // Both the first and the renewed server read this key file, so they share a key while their
    // certificates differ.
    const std::string keyFile = keys.path().toStdString() + "/key.pem";
    // Connects with what the record trusts. Only after a successful connect does it write back the
    // key and certificate seen, the way a saved server record learns them.
    const auto upload = [](const FtpServer& server, tWWWServerType& record) {
        FtpClient ftp;
        ftp.HostAddress = server.Address();
        ftp.UserName = FtpServer::kUser;
        ftp.Password = FtpServer::kPassword;
        ftp.TimeoutSeconds = 10;
        ftp.Protocol = FtpProtocol::Tls;
        ftp.TrustedFingerprint = record.Fingerprint;
        ftp.TrustedCertificate = record.Certificate;
        TransferResult result = ftp.Connect();
        if (result) {
            record.Fingerprint = ftp.ServerKey();
            record.Certificate = ftp.ServerCertificate();
        }
        return result;
    };
    tWWWServerType record;
    {
        FtpServer first({.kind = ServerKind::Tls, .hostKeyFile = keyFile, .readOnly = {}, .locked = {}});
        ASSERT_TRUE(first.Running());
        // The record starts with only a certificate fingerprint and no key fingerprint.
        record.Certificate = first.CertificateFingerprint(); // as --trust-fingerprint gives it
        ASSERT_TRUE(Done(upload(first, record)));
        EXPECT_EQ(record.Fingerprint, first.Fingerprint()) << "the key comes from the same handshake";
        EXPECT_EQ(record.Certificate, first.CertificateFingerprint());
    }
    FtpServer renewed({.kind = ServerKind::Tls, .hostKeyFile = keyFile, .readOnly = {}, .locked = {}});
    ASSERT_TRUE(renewed.Running());
    ASSERT_EQ(renewed.Fingerprint(), record.Fingerprint);
    ASSERT_NE(renewed.CertificateFingerprint(), record.Certificate);
    // The certificate differs but the key matches the trusted one, so the connect succeeds.
    ASSERT_TRUE(Done(upload(renewed, record)));
    EXPECT_EQ(record.Certificate, renewed.CertificateFingerprint()) << "the renewed certificate is learned";

    FtpServer other({.kind = ServerKind::Tls, .hostKeyFile = {}, .readOnly = {}, .locked = {}});
    ASSERT_TRUE(other.Running());
    // A different key with the renewed certificate trusted: refused as changed, before login.
    const TransferResult changed = upload(other, record);
    EXPECT_TRUE(FailedWith(changed, TransferFailure::KeyChanged));
    EXPECT_EQ(changed.text, "The server's certificate has changed: it is now " + other.CertificateFingerprint() +
                                ", trusted was " + renewed.CertificateFingerprint() + ".");
    EXPECT_FALSE(PasswordSent(other));
}

TEST(SecureFtp, SftpAddressesDefaultToPort22)
{
    // The port follows the scheme or the protocol given, and an explicit port wins. The scheme is
    // matched without regard to case.
    EXPECT_EQ(ParseFtpAddress("sftp://host/")->port, 22);
    EXPECT_EQ(ParseFtpAddress("host", DefaultPort(FtpProtocol::Sftp))->port, 22);
    EXPECT_EQ(ParseFtpAddress("host:2222", DefaultPort(FtpProtocol::Sftp))->port, 2222);
    EXPECT_EQ(ParseFtpAddress("ftps://host")->port, 21);
    EXPECT_EQ(ParseFtpAddress("FTPS://host")->host, "host");
}
