#include "FtpServerFixture.h"
#include "publish/FtpClient.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

using namespace vantor;
using vantor::test::FtpServer;
using vantor::test::FtpServerOptions;

namespace {

std::string WriteLocal(const QTemporaryDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
    return bytes;
}

void Login(FtpClient& ftp, const FtpServer& server)
{
    ftp.HostAddress = server.Address();
    ftp.UserName = FtpServer::kUser;
    ftp.Password = FtpServer::kPassword;
    ftp.TimeoutSeconds = 10;
    ASSERT_TRUE(ftp.Connect()) << ftp.LastErrorText;
    ASSERT_TRUE(ftp.Connected());
}

} // namespace

TEST(FtpAddress, HostAndPort)
{
    struct Case {
        const char* address;
        const char* host; // nullptr: refused
        int port;
    } cases[] = {
        {"ftp.example.com", "ftp.example.com", 21},
        {"ftp.example.com:2121", "ftp.example.com", 2121},
        {"  ftp://ftp.example.com/ ", "ftp.example.com", 21},
        {"[::1]:2121", "::1", 2121},
        {"[fe80::1]", "fe80::1", 21},
        {"::1", "::1", 21},
        {"127.0.0.1:65535", "127.0.0.1", 65535},
        {"host:0", nullptr, 0},
        {"host:65536", nullptr, 0},
        {"host:21x", nullptr, 0},
        {"host:", nullptr, 0},
        {":21", nullptr, 0},
        {"[::1", nullptr, 0},
        {"[::1]x", nullptr, 0},
        {"", nullptr, 0},
        {"two words", nullptr, 0},
        {"user@host", nullptr, 0},
        {"host\r\nUSER x", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseFtpAddress(c.address);
        if (!c.host) {
            EXPECT_FALSE(parsed) << c.address;
            continue;
        }
        ASSERT_TRUE(parsed) << c.address;
        EXPECT_EQ(parsed->host, c.host) << c.address;
        EXPECT_EQ(parsed->port, c.port) << c.address;
    }
    EXPECT_EQ(FtpAuthority({"::1", 2121}), "[::1]:2121");
    EXPECT_EQ(FtpAuthority({"h", 21}), "h:21");
    EXPECT_EQ(EscapeFtpPath("graphics/a b%#?\xC3\xA9.gif"), "graphics/a%20b%25%23%3F%C3%A9.gif");
}

TEST(FtpClient, StoresOverOneConnectionWithTheTransferType)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);

    const std::string page = "<HTML>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n";
    const std::string picture = Pattern(70000);
    ASSERT_TRUE(ftp.MakeDirectory("graphics")) << ftp.LastErrorText;
    struct Upload {
        std::string local, remote, bytes;
        bool binary;
    } uploads[] = {
        {"page.html", "MyPage.html", page, false},
        {"cat.gif", "graphics/cat.gif", picture, true},
        {"odd.gif", "graphics/a b%#\xC3\xA9.gif", "odd", true},
    };
    for (const Upload& u : uploads) {
        ftp.LocalFile = WriteLocal(local, u.local, u.bytes);
        ftp.RemoteFile = u.remote;
        ftp.Binary = u.binary;
        EXPECT_TRUE(ftp.Store()) << u.remote << ": " << ftp.LastErrorText;
        EXPECT_EQ(ftp.LastError, 0);
        EXPECT_EQ(server.FileBytes(u.remote), u.bytes) << u.remote;
    }
    EXPECT_EQ(ftp.TransferredBytes(), 3);
    ftp.Disconnect();
    EXPECT_FALSE(ftp.Connected());

    EXPECT_EQ(server.CountCommands("USER"), 1) << "one control connection for the session";
    EXPECT_EQ(server.CountCommands("TYPE A"), 1);
    EXPECT_EQ(server.CountCommands("TYPE I"), 1);
    EXPECT_EQ(server.CountCommands("QUIT"), 1);
    EXPECT_EQ(server.CountCommands("CWD"), 0);
}

TEST(FtpClient, DirectoriesAreRelativeToTheCurrentOne)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);

    EXPECT_TRUE(ftp.MakeDirectory("www")) << ftp.LastErrorText;
    EXPECT_FALSE(ftp.MakeDirectory("www")); // exists already
    EXPECT_EQ(ftp.LastError, FtpClient::kCommandFailed);
    EXPECT_FALSE(ftp.LastErrorText.empty());
    ASSERT_TRUE(ftp.ChangeDirectory("www")) << ftp.LastErrorText;
    EXPECT_TRUE(ftp.MakeDirectory("graphics")) << ftp.LastErrorText;
    EXPECT_FALSE(ftp.ChangeDirectory("missing"));
    EXPECT_EQ(ftp.LastError, FtpClient::kCommandFailed);

    ftp.LocalFile = WriteLocal(local, "a.gif", "GIF89a");
    ftp.RemoteFile = "graphics/a.gif";
    ftp.Binary = true;
    ASSERT_TRUE(ftp.Store()) << ftp.LastErrorText;
    EXPECT_EQ(server.FileBytes("www/graphics/a.gif"), "GIF89a");
    EXPECT_EQ(server.CountCommands("USER"), 1) << "refused commands keep the connection";

    ftp.LocalFile = local.path().toStdString() + "/not-there.gif";
    EXPECT_FALSE(ftp.Store());
    EXPECT_GT(ftp.LastError, 0);
    EXPECT_NE(ftp.LastErrorText.find("No such file"), std::string::npos) << ftp.LastErrorText;
}

TEST(FtpClient, FailuresCarryACodeAndAText)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    struct Case {
        const char* what;
        std::string address;
        std::string password;
    } cases[] = {
        {"wrong password", server.Address(), "wrong"},
        {"closed port", "127.0.0.1:" + std::to_string(vantor::test::ClosedPort()), FtpServer::kPassword},
        {"bad address", "127.0.0.1:99999", FtpServer::kPassword},
    };
    for (const Case& c : cases) {
        FtpClient ftp;
        ftp.HostAddress = c.address;
        ftp.UserName = FtpServer::kUser;
        ftp.Password = c.password;
        ftp.TimeoutSeconds = 10;
        EXPECT_FALSE(ftp.Connect()) << c.what;
        EXPECT_GT(ftp.LastError, 0) << c.what;
        EXPECT_FALSE(ftp.LastErrorText.empty()) << c.what;
        EXPECT_FALSE(ftp.Connected()) << c.what;
        EXPECT_FALSE(ftp.MakeDirectory("x")) << c.what;
        EXPECT_EQ(ftp.LastError, FtpClient::kNotConnected) << c.what;
    }
}

TEST(FtpClient, CancelStopsALoginThatWaitsForever)
{
    vantor::test::SilentServer silent;
    FtpClient ftp;
    ftp.HostAddress = "127.0.0.1:" + std::to_string(silent.Port());
    ftp.UserName = "u";
    ftp.Password = "p";
    ftp.TimeoutSeconds = 20;
    QElapsedTimer cancelledAt;
    QTimer::singleShot(200, [&] {
        cancelledAt.start();
        ftp.Cancel();
    });
    QElapsedTimer total;
    total.start();
    EXPECT_FALSE(ftp.Connect());
    EXPECT_EQ(ftp.LastError, FtpClient::kCancelled);
    ASSERT_TRUE(cancelledAt.isValid()) << "the event loop ran while the login waited";
    EXPECT_LT(total.elapsed(), 5000);
    RecordProperty("cancel_ms", static_cast<int>(cancelledAt.elapsed()));
}

TEST(FtpClient, CancelAndReentryDuringALargeTransfer)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);
    bool disconnected = false;
    ftp.OnDisconnect = [&] { disconnected = true; };
    ftp.LocalFile = WriteLocal(local, "big.bin", Pattern(300u << 20));
    ftp.RemoteFile = "big.bin";
    ftp.Binary = true;
    int reentry = -1;
    QTimer::singleShot(150, [&] {
        reentry = ftp.MakeDirectory("x") ? 0 : ftp.LastError;
        ftp.Cancel();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(ftp.Store());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(reentry, FtpClient::kBusy);
    EXPECT_EQ(ftp.LastError, FtpClient::kCancelled);
    EXPECT_FALSE(ftp.Connected());
    EXPECT_TRUE(disconnected);
    EXPECT_LT(server.FileBytes("big.bin").size(), 300u << 20);
}

TEST(FtpClient, ADroppedConnectionFailsTheTransfer)
{
    FtpServerOptions options;
    options.dropAfter = 100000;
    FtpServer server(options);
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);
    ftp.LocalFile = WriteLocal(local, "big.bin", Pattern(5u << 20));
    ftp.RemoteFile = "big.bin";
    ftp.Binary = true;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(ftp.Store());
    EXPECT_GT(ftp.LastError, 0);
    EXPECT_FALSE(ftp.LastErrorText.empty());
    EXPECT_LT(timer.elapsed(), 8000);
}

TEST(FtpClient, ActiveModeWhenPassiveIsRefused)
{
    FtpServerOptions options;
    options.noPassive = true;
    FtpServer server(options);
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);
    ftp.Binary = true;
    for (const char* name : {"one.gif", "two.gif"}) {
        ftp.LocalFile = WriteLocal(local, name, name);
        ftp.RemoteFile = name;
        EXPECT_TRUE(ftp.Store()) << ftp.LastErrorText;
        EXPECT_EQ(server.FileBytes(name), name);
    }
    EXPECT_TRUE(ftp.ActiveMode());
    EXPECT_EQ(server.CountCommands("EPSV") + server.CountCommands("PASV"), 2) << "passive tried once";
    EXPECT_GE(server.CountCommands("EPRT") + server.CountCommands("PORT"), 2);
}

TEST(FtpClient, IPv6AddressWithPort)
{
    FtpServerOptions options;
    options.ipv6 = true;
    FtpServer server(options);
    if (!server.Running()) GTEST_SKIP() << "no IPv6 loopback here";
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);
    ftp.LocalFile = WriteLocal(local, "v6.txt", "six");
    ftp.RemoteFile = "v6.txt";
    EXPECT_TRUE(ftp.Store()) << ftp.LastErrorText;
    EXPECT_EQ(server.FileBytes("v6.txt"), "six");
}
