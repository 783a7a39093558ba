/*
 * Tests FtpClient against loopback fixture servers, along with its address parsing and path
 * escaping. A client is set up through public fields such as host address, login, timeout and the
 * local and remote file. Connect opens one control connection, and Store and the directory
 * commands then run over it. Each call returns a TransferResult, which the tests check with Done
 * or FailedWith for its failure kind, subject and the server's words. Cancel and deletion are
 * triggered from QTimer callbacks, which can only fire if the client runs the Qt event loop while
 * it waits.
 */
#include "FtpServerFixture.h"
#include "TransferAssert.h"
#include "publish/FtpClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

using namespace vantor;
using vantor::test::FtpServer;
using vantor::test::FtpServerOptions;
using vantor::test::Done;
using vantor::test::FailedWith;

namespace {

// Writes the bytes in binary into the temporary directory and returns the full path for LocalFile.
std::string WriteLocal(const QTemporaryDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Deterministic bytes that change from one position to the next, so a truncated or reordered
// upload shows in the comparison. For example, i = 1 gives 7919 >> 3 = 989, stored as char 989 mod
// 256 = 221, and i = 0 gives a NUL byte.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919u) >> 3);
    return bytes;
}

// These ASSERTs end only this helper, not the calling test, so callers carry on even after a
// failed login.
void Login(FtpClient& ftp, const FtpServer& server)
{
    ftp.HostAddress = server.Address();
    ftp.UserName = FtpServer::kUser;
    ftp.Password = FtpServer::kPassword;
    ftp.TimeoutSeconds = 10;
    ASSERT_TRUE(Done(ftp.Connect()));
    ASSERT_TRUE(ftp.Connected());
}

} // namespace

// A null host means the address must be refused. The cases cover the default port 21, a scheme
// prefix with surrounding spaces and a slash, bracketed and bare IPv6 addresses, ports outside 1
// to 65535, empty parts, spaces, an "@", and a line break, which would end an FTP command line.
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
    // IPv6 hosts get brackets so their colons cannot be mistaken for the port separator.
    EXPECT_EQ(FtpAuthority({"::1", 2121}), "[::1]:2121");
    EXPECT_EQ(FtpAuthority({"h", 21}), "h:21");
    // The slash is kept, while space, "%", "#", "?" and each non-ASCII byte become %XX.
    EXPECT_EQ(EscapeFtpPath("graphics/a b%#?\xC3\xA9.gif"), "graphics/a%20b%25%23%3F%C3%A9.gif");
}

TEST(FtpClient, StoresOverOneConnectionWithTheTransferType)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);

    // The page already uses CRLF line ends, so an ASCII-mode store must arrive byte for byte the
    // same.
    const std::string page = "<HTML>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n";
    const std::string picture = Pattern(70000);
    ASSERT_TRUE(Done(ftp.MakeDirectory("graphics")));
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
        EXPECT_TRUE(Done(ftp.Store())) << u.remote;
        EXPECT_EQ(server.FileBytes(u.remote), u.bytes) << u.remote;
    }
    EXPECT_EQ(ftp.TransferredBytes(), 3);
    EXPECT_TRUE(ftp.Disconnect());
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

    EXPECT_TRUE(Done(ftp.MakeDirectory("www")));
    // A second MakeDirectory of the same name fails with the Directory kind.
    EXPECT_TRUE(FailedWith(ftp.MakeDirectory("www"), TransferFailure::Directory)); // exists already
    ASSERT_TRUE(Done(ftp.ChangeDirectory("www")));
    EXPECT_TRUE(Done(ftp.MakeDirectory("graphics")));
    // The failure's subject names the directory, and its text starts with the server's 550 reply.
    const TransferResult missing = ftp.ChangeDirectory("missing");
    EXPECT_TRUE(FailedWith(missing, TransferFailure::Directory));
    EXPECT_EQ(missing.subject, "missing");
    EXPECT_EQ(missing.text.substr(0, 4), "550 ") << "the server's own words";

    ftp.LocalFile = WriteLocal(local, "a.gif", "GIF89a");
    // After ChangeDirectory("www"), this relative path lands in www/graphics.
    ftp.RemoteFile = "graphics/a.gif";
    ftp.Binary = true;
    ASSERT_TRUE(Done(ftp.Store()));
    EXPECT_EQ(server.FileBytes("www/graphics/a.gif"), "GIF89a");
    EXPECT_EQ(server.CountCommands("USER"), 1) << "refused commands keep the connection";

    ftp.LocalFile = local.path().toStdString() + "/not-there.gif";
    const TransferResult unreadable = ftp.Store();
    EXPECT_TRUE(FailedWith(unreadable, TransferFailure::LocalFile));
    // A local file that cannot be read fails with the LocalFile kind, and its text carries the
    // system's reason.
    EXPECT_NE(unreadable.text.find("No such file"), std::string::npos) << unreadable.text;
}

TEST(FtpClient, FailuresCarryAKindAndAText)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    struct Case {
        const char* what;
        std::string address;
        std::string password;
        TransferFailure kind;
    } cases[] = {
        {"wrong password", server.Address(), "wrong", TransferFailure::LoginRefused},
        {"closed port", "127.0.0.1:" + std::to_string(vantor::test::ClosedPort()), FtpServer::kPassword,
         TransferFailure::ConnectionRefused},
        {"bad address", "127.0.0.1:99999", FtpServer::kPassword, TransferFailure::BadAddress},
        {"host not found", "no-such-host.invalid", FtpServer::kPassword, TransferFailure::HostNotFound},
    };
    for (const Case& c : cases) {
        FtpClient ftp;
        ftp.HostAddress = c.address;
        ftp.UserName = FtpServer::kUser;
        ftp.Password = c.password;
        ftp.TimeoutSeconds = 10;
        EXPECT_TRUE(FailedWith(ftp.Connect(), c.kind)) << c.what;
        EXPECT_FALSE(ftp.Connected()) << c.what;
        // After a failed Connect, every further command is refused with NotConnected.
        EXPECT_TRUE(FailedWith(ftp.MakeDirectory("x"), TransferFailure::NotConnected)) << c.what;
    }
}

// The silent server never greets, so without Cancel the login would wait for the full 20 seconds.
// cancelledAt is valid only if the timer fired during Connect. The recorded property is the time
// from Cancel until Connect returned.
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
    EXPECT_TRUE(FailedWith(ftp.Connect(), TransferFailure::Cancelled));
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
    // 300u << 20 is 314,572,800 bytes, so the store is still running when the timer fires at 150
    // ms.
    ftp.LocalFile = WriteLocal(local, "big.bin", Pattern(300u << 20));
    ftp.RemoteFile = "big.bin";
    ftp.Binary = true;
    TransferResult reentry;
    QTimer::singleShot(150, [&] {
        // A command issued while Store is running must come back Busy rather than run inside the
        // transfer. Cancel is called after it.
        reentry = ftp.MakeDirectory("x");
        ftp.Cancel();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(FailedWith(ftp.Store(), TransferFailure::Cancelled));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(FailedWith(reentry, TransferFailure::Busy));
    EXPECT_FALSE(ftp.Connected());
    // Cancel closed the connection, so Reset has nothing left to close and returns false.
    EXPECT_FALSE(ftp.Reset()) << "the connection was closed already";
    EXPECT_LT(server.FileBytes("big.bin").size(), 300u << 20);
}

TEST(FtpClient, StoreFailuresHaveTheirKindsAndTheServersWords)
{
    struct Case {
        const char* what;
        FtpServerOptions options;
        size_t size;
        TransferFailure kind;
        std::string words; // the start of the text; empty: any
    };
    FtpServerOptions dropped, dataDropped, readOnly, diskFull;
    dropped.dropAfter = 100000;
    // The control connection drops after 100000 bytes while a 5 MiB file is sent. The data
    // connection closes after 5000 of 50000 bytes.
    dataDropped.dropDataAfter = 5000; // the client has sent it all and hears "426"
    readOnly.readOnly = {"ro"};
    diskFull.diskFull = true;
    const Case cases[] = {
        {"control connection dropped", dropped, 5u << 20, TransferFailure::ConnectionLost, ""},
        {"data connection closed, 426", dataDropped, 50000, TransferFailure::ConnectionLost, "426 "},
        {"file refused, 550", readOnly, 1000, TransferFailure::FileRefused, "550 "},
        {"disk full, 552", diskFull, 1000, TransferFailure::DiskFull, "552 "},
    };
    // An empty words entry checks nothing, since substr(0, 0) is always equal to an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpServer server(c.options);
        ASSERT_TRUE(server.Running());
        // The "ro" directory is created in every case's root. It is read-only only where the
        // options say so, which gives the 550.
        QDir().mkpath(QString::fromStdString(server.Root() + "/ro"));
        QTemporaryDir local;
        FtpClient ftp;
        Login(ftp, server);
        ftp.LocalFile = WriteLocal(local, "big.bin", Pattern(c.size));
        ftp.RemoteFile = "ro/big.bin";
        ftp.Binary = true;
        QElapsedTimer timer;
        timer.start();
        const TransferResult result = ftp.Store();
        EXPECT_TRUE(FailedWith(result, c.kind));
        EXPECT_EQ(result.subject, "ro/big.bin");
        EXPECT_EQ(result.text.substr(0, c.words.size()), c.words) << result.text;
        EXPECT_LT(timer.elapsed(), 8000);
    }
}

// A client destroyed from an event handled while it waits: the waiting call comes back as
// cancelled and touches nothing of the client (the sanitizer build would see it).
TEST(FtpClient, DestroyedWhileItWaits)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    vantor::test::SilentServer silent;
    QTemporaryDir local;
    const std::string big = WriteLocal(local, "big.bin", Pattern(300u << 20));
    // First a login to the silent server is destroyed, then a 300 MiB store to a working server.
    for (const bool login : {true, false}) {
        SCOPED_TRACE(login ? "during the login" : "during a store");
        auto* ftp = new FtpClient;
        if (login) {
            ftp->HostAddress = "127.0.0.1:" + std::to_string(silent.Port());
            ftp->UserName = "u";
            ftp->Password = "p";
        } else {
            Login(*ftp, server);
            ftp->LocalFile = big;
            ftp->RemoteFile = "big.bin";
            ftp->Binary = true;
        }
        ftp->TimeoutSeconds = 20;
        bool destroyed = false;
        // The delete runs inside a timer callback, so it happens while Connect or Store waits in
        // the event loop.
        QTimer::singleShot(150, [&] {
            delete ftp;
            destroyed = true;
        });
        QElapsedTimer timer;
        timer.start();
        const TransferResult result = login ? ftp->Connect() : ftp->Store();
        // The pointer is not touched again after the call returns. The test checks only the
        // returned result and the elapsed time.
        ASSERT_TRUE(destroyed);
        EXPECT_TRUE(FailedWith(result, TransferFailure::Cancelled));
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

TEST(FtpClient, ActiveModeWhenPassiveIsRefused)
{
    FtpServerOptions options;
    // The server refuses passive mode, so the client has to open active-mode data connections.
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
        EXPECT_TRUE(Done(ftp.Store()));
        EXPECT_EQ(server.FileBytes(name), name);
    }
    // ActiveMode stays true after the fallback. EPRT or PORT is counted at least once for each of
    // the two stores.
    EXPECT_TRUE(ftp.ActiveMode());
    EXPECT_EQ(server.CountCommands("EPSV") + server.CountCommands("PASV"), 2) << "passive tried once";
    EXPECT_GE(server.CountCommands("EPRT") + server.CountCommands("PORT"), 2);
}

TEST(FtpClient, IPv6AddressWithPort)
{
    FtpServerOptions options;
    options.ipv6 = true;
    FtpServer server(options);
    // The test is skipped rather than failed when the IPv6 fixture server cannot start.
    if (!server.Running()) GTEST_SKIP() << "no IPv6 loopback here";
    QTemporaryDir local;
    FtpClient ftp;
    Login(ftp, server);
    ftp.LocalFile = WriteLocal(local, "v6.txt", "six");
    ftp.RemoteFile = "v6.txt";
    EXPECT_TRUE(Done(ftp.Store()));
    EXPECT_EQ(server.FileBytes("v6.txt"), "six");
}
