/*
 * Runs UploadSession against a local FtpServer fixture, which speaks plain FTP, FTP with TLS or
 * SFTP as FtpServerOptions choose. Each test checks what reaches the server, what the view was
 * told, and that the local site folder is unchanged. Site builds a temporary site of one page, two
 * pictures and a background, and snapshots it by digest. UploadRun joins an FtpClient and a
 * RecordingView to a session whose server record and file list come from a Site, so a test only
 * overrides what it varies before RunUpload. The cancel tests call Cancel from QTimer callbacks
 * that fire while RunUpload runs, and time the run to show it stopped early.
 */
#include "FtpServerFixture.h"
#include "TransferAssert.h"
#include "publish/UploadSession.h"
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

using namespace vantor;
using vantor::test::FtpServer;
using vantor::test::FtpServerOptions;
namespace fs = std::filesystem;

namespace {

// Stands in for the upload screen: every callback is recorded in order, and the two questions are
// answered from preset flags, so a run needs no user.
struct RecordingView : UploadSessionView {
    std::vector<std::string> statuses, messages, started, failed, explanations;
    int position = -1, maximum = -1;
    // Called as each file starts, so a test can act at a chosen file, as the large-picture cancel
    // does.
    std::function<void(const std::string& remote)> onFile;
    bool trustKeys = false; // the answer to every key question
    int keyQuestions = 0;
    bool sendPlain = false; // the answer to the plain-FTP question
    std::vector<std::string> plainQuestions;

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // Only the last progress report is kept; -1 means none came.
    void ShowProgress(int p, int m) override { position = p, maximum = m; }
    void FileStarted(const std::string&, const std::string& remote) override
    {
        started.push_back(remote);
        if (onFile) onFile(remote);
    }
    void FileFailed(const std::string& remote, const std::string& explanation) override
    {
        failed.push_back(remote);
        explanations.push_back(explanation);
    }
    // Each question's text is kept, so a test can check both the wording and how often it was
    // asked.
    bool AskPlainFtp(const std::string& question) override
    {
        plainQuestions.push_back(question);
        return sendPlain;
    }
    bool AskTrustKey(const std::string&) override
    {
        ++keyQuestions;
        return trustKeys;
    }
};

// Deterministic bytes that differ by seed, so each picture has its own content and a mixed-up or
// truncated upload shows in byte comparisons. Byte i is i times the constant plus seed, shifted
// right by 7 and truncated to a char.
std::string Pattern(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 7);
    return bytes;
}

// A site folder with the page "My Page.html" (document "save/My Page.wpx"), two pictures and a
// background.
struct Site {
    QTemporaryDir dir;
    // Declared after dir, so dir is constructed first and its path is ready for these
    // initializers.
    std::string htmlFolder = dir.path().toStdString() + "/HTMLFiles";
    std::string documentPath = dir.path().toStdString() + "/save/My Page.wpx";
    // The page uses CRLF lines, and its picture references name the folders the flat layout must
    // strip. One picture is spelled in mixed case while its file on disk is lower case.
    std::string page = "<HTML>\r\n<BODY BACKGROUND=\"backgrnd/clouds.jpg\">\r\n"
                       "<IMG SRC=\"graphics/cat.gif\">\r\n<IMG SRC=\"graphics/Photo One.JPG\">\r\n"
                       "</BODY>\r\n</HTML>\r\n";
    // Keyed by path under htmlFolder; the files are 30000, 5000 and 12000 bytes with different
    // seeds, so no two contents match.
    std::map<std::string, std::string> files{{"graphics/cat.gif", Pattern(30000, 1)},
                                             {"graphics/photo one.jpg", Pattern(5000, 2)},
                                             {"backgrnd/clouds.jpg", Pattern(12000, 3)}};

    Site()
    {
        // The subfolders must exist before Write opens files in them.
        fs::create_directories(htmlFolder + "/graphics");
        fs::create_directories(htmlFolder + "/backgrnd");
        Write("My Page.html", page);
        for (const auto& [name, bytes] : files) Write(name, bytes);
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // Binary and truncating, so the file holds exactly these bytes, and a rewrite, as for a
        // larger page, replaces it whole.
        std::ofstream(htmlFolder + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Name and digest of every file of the site folder.
    std::map<std::string, QByteArray> Snapshot() const
    {
        std::map<std::string, QByteArray> result;
        // Keyed by full path with each file's SHA-256, so comparing two snapshots catches any
        // local file added, removed or altered.
        QDirIterator it(QString::fromStdString(htmlFolder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            result[file.fileName().toStdString()] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        }
        return result;
    }
};

struct UploadRun {
    // ftp and view are declared before session, so both are constructed before session is built
    // from them.
    FtpClient ftp;
    RecordingView view;
    UploadSession session{ftp, view};

    // Fills the server record from the fixture's credentials; a test then overrides only what it
    // varies.
    UploadRun(const Site& site, const std::string& address, const std::string& directory = "www", bool flat = false)
    {
        session.Server.Name = "Test";
        session.Server.Address = address;
        session.Server.UserName = FtpServer::kUser;
        session.Server.Password = FtpServer::kPassword;
        session.Server.Directory = directory;
        session.Server.FlatDir = flat;
        session.DocumentPath = site.documentPath;
        session.HtmlFolder = site.htmlFolder;
        // The file list is collected once, here, so changes made to the site folder afterwards do
        // not alter it.
        session.Files = CollectUploadFiles(site.documentPath, site.htmlFolder);
        // Inside the site's temporary folder, so it persists across runs on one Site and is
        // removed with it.
        session.RecordFolder = site.dir.path().toStdString() + "/state/published/test";
        ftp.TimeoutSeconds = 10;
    }
};

} // namespace

TEST(UploadSession, PageAndPicturesInTheirFolders)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    Site site;
    // The site folder must be the same after both uploads.
    const auto before = site.Snapshot();
    // The second finds every folder made and every file sent already: it sends nothing.
    const std::vector<std::string> all{"graphics/cat.gif", "graphics/photo one.jpg", "backgrnd/clouds.jpg", "MyPage.html"};
    // Each attempt is a new run and connection against the same server and site.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UploadRun run(site, server.Address());
        run.session.RunUpload();
        EXPECT_TRUE(run.session.UploadSucceeded) << attempt;
        EXPECT_TRUE(run.view.messages.empty()) << attempt;
        // Progress counts only changed files: 4 of 4 the first time, 0 of 0 the second.
        EXPECT_EQ(run.view.position, attempt == 0 ? 4 : 0);
        EXPECT_EQ(run.view.maximum, attempt == 0 ? 4 : 0);
        // The last status is the LoadStr(211) text with a leading space, the form each status
        // checked here takes.
        EXPECT_EQ(run.view.statuses.back(), " " + LoadStr(211));
        EXPECT_NE(std::find(run.view.statuses.begin(), run.view.statuses.end(),
                            attempt == 0 ? " Sending 4 changed files (0 unchanged)" : " Sending 0 changed files (4 unchanged)"),
                  run.view.statuses.end());
        // Pictures and background first, the page last.
        EXPECT_EQ(run.view.started, attempt == 0 ? all : std::vector<std::string>{});
    }
    EXPECT_EQ(server.FileBytes("www/MyPage.html"), site.page);
    for (const auto& [name, bytes] : site.files) EXPECT_EQ(server.FileBytes("www/" + name), bytes) << name;
    std::string type; // every file goes up byte for byte: image type before each store
    for (const std::string& command : server.Commands()) {
        // Remembers the latest TYPE, so each STOR is checked against the type in force when it was
        // sent.
        if (command.rfind("TYPE ", 0) == 0) type = command;
        if (command.rfind("STOR ", 0) == 0) {
            EXPECT_EQ(type, "TYPE I") << command;
        }
    }
    // Commands are counted over both runs.
    EXPECT_EQ(server.CountCommands("USER"), 2) << "one connection per upload";
    // Three folders per run, www, graphics and backgrnd, in each of the two runs.
    EXPECT_EQ(server.CountCommands("MKD"), 6);
    EXPECT_EQ(server.CountCommands("CWD"), 2);
    EXPECT_EQ(server.CountCommands("MLSD"), 3 + 3) << "one listing per folder";
    EXPECT_EQ(site.Snapshot(), before);
    // No temporary name is left.
    for (const char* folder : {"www", "www/graphics", "www/backgrnd"})
        for (const auto& entry : fs::directory_iterator(server.Root() + "/" + folder))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST(UploadSession, EmptyDirectoryUsesTheLoginDirectory)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    Site site;
    // An empty directory means no CWD: everything lands under the login directory, and only the
    // two picture folders are made.
    UploadRun run(site, server.Address(), "");
    run.session.RunUpload();
    EXPECT_TRUE(run.session.UploadSucceeded);
    EXPECT_EQ(server.FileBytes("MyPage.html"), site.page);
    EXPECT_EQ(server.FileBytes("graphics/cat.gif"), site.files["graphics/cat.gif"]);
    EXPECT_EQ(server.CountCommands("CWD"), 0);
    EXPECT_EQ(server.CountCommands("MKD"), 2); // graphics and backgrnd only
}

TEST(UploadSession, FlatLayout)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    // The flat layout makes no folders, so www must already exist.
    fs::create_directories(server.Root() + "/www");
    Site site;
    UploadRun run(site, server.Address(), "www", true);
    run.session.RunUpload();
    EXPECT_TRUE(run.session.UploadSucceeded);
    EXPECT_TRUE(run.view.messages.empty());
    // The page goes up with every folder prefix removed from its references, so each picture lands
    // beside it.
    const std::string flat = "<HTML>\r\n<BODY BACKGROUND=\"clouds.jpg\">\r\n<IMG SRC=\"cat.gif\">\r\n"
                             "<IMG SRC=\"Photo One.JPG\">\r\n</BODY>\r\n</HTML>\r\n";
    EXPECT_EQ(server.FileBytes("www/MyPage.html"), flat);
    EXPECT_EQ(server.FileBytes("www/cat.gif"), site.files["graphics/cat.gif"]);
    EXPECT_EQ(server.FileBytes("www/photo one.jpg"), site.files["graphics/photo one.jpg"]);
    EXPECT_EQ(server.FileBytes("www/clouds.jpg"), site.files["backgrnd/clouds.jpg"]);
    EXPECT_EQ(server.CountCommands("MKD"), 0);
    EXPECT_EQ(server.CountCommands("CWD"), 1);
    // The rewritten page is kept locally beside the original, as "My Page.nodir.html".
    EXPECT_EQ(site.Snapshot().count(site.htmlFolder + "/My Page.nodir.html"), 1u);
    // FlatPageText drops both folder names in any letter case, even one after the other:
    // "graphics/backgrnd/z" becomes "z".
    EXPECT_EQ(UploadSession::FlatPageText("a GRAPHICS/x Backgrnd/y graphics/backgrnd/z"), "a x y z");
}

TEST(UploadSession, FailureTable)
{
    using vantor::test::ServerKind;
    // Default member initializers let each row set only the fields it varies, using designated
    // initializers in declaration order.
    struct Case {
        const char* what;
        FtpServerOptions options = {};
        std::string address = {};     // empty: the server's
        std::string protocol = {};    // the stored connection type; empty: plain FTP
        std::string fingerprint = {}; // the trusted key
        bool trustServer = false;     // trust the server's own key
        std::string password = FtpServer::kPassword;
        int timeout = 10;
        std::vector<std::string> messages = {}; // each followed by a line that says what to try
        std::vector<std::string> started = {};
        bool removePicture = false;
        std::string bigPage = {};
        std::string hint = {}; // a part of that last line
        std::vector<std::string> failed = {}; // the files that failed, each with its line
        std::string failedHint = {};         // a part of the line that says why each failed
        std::string notSent = {};            // the middle line of the upload's message
    };
    const std::string message212 = LoadStr(212);
    // Some messages are two strings joined by CRLF; each row's message must start with its string
    // and then CRLF.
    const std::string message205 = LoadStr(205) + "\r\n" + LoadStr(206);
    const std::string message208 = LoadStr(208);
    const std::vector<std::string> all{"graphics/cat.gif", "graphics/photo one.jpg", "backgrnd/clouds.jpg",
                                       "MyPage.html"};
    const std::vector<std::string> pictures{"graphics/cat.gif", "graphics/photo one.jpg", "backgrnd/clouds.jpg"};
    const std::string noPageYet = "Not sent: graphics/cat.gif, graphics/photo one.jpg, backgrnd/clouds.jpg, MyPage.html. "
                                  "Your site shows no page here yet.";
    FtpServerOptions locked, readOnly, sftpReadOnly, diskFull, tls, sftp, dropping, dataDropped, picturesRefused,
        picturesRefusedOverSftp, pageRefused;
    locked.locked = {"www"};
    readOnly.readOnly = {"www"};
    sftpReadOnly.kind = sftp.kind = ServerKind::Sftp;
    sftpReadOnly.readOnly = {"www"};
    diskFull.diskFull = true;
    tls.kind = ServerKind::Tls;
    // dropAfter 200000 with a 2000000-byte page, and dropDataAfter 5000 with a 40000-byte page,
    // put the break inside the page. dropOnly limits both to files named MyPage.
    dropping.dropAfter = 200000;
    dataDropped.dropDataAfter = 5000; // the page is sent whole, the server closes and answers "426"
    dropping.dropOnly = dataDropped.dropOnly = "MyPage";
    pageRefused.refuse = "MyPage";
    // Refusing only www/graphics fails two pictures, while the background still arrives.
    picturesRefused.readOnly = {"www/graphics"};
    picturesRefusedOverSftp.kind = ServerKind::Sftp;
    picturesRefusedOverSftp.readOnly = {"www/graphics"};
    // Accepts connections and never answers; used by the timeout row.
    vantor::test::SilentServer silent;
    // Shaped like a fingerprint but matching no fixture key, so the changed-key rows fail the key
    // check.
    const std::string otherKey = "SHA256:" + std::string(43, 'A');
    // Rows that fail before any transfer expect no started files. Once a picture fails, the other
    // pictures are still tried, but the page is not started, and the Not sent line lists it with
    // the failed pictures. A refused or dropped page starts all four files and lists only the
    // page.
    const Case cases[] = {
        {.what = "host name not found", .address = "no-such-host.invalid", .messages = {message212},
         .hint = "No server called \"no-such-host.invalid\" was found: check the spelling"},
        {.what = "closed port", .address = "127.0.0.1:" + std::to_string(vantor::test::ClosedPort()),
         .messages = {message212}, .hint = "did not accept a connection on port"},
        {.what = "port that never answers", .address = "127.0.0.1:" + std::to_string(silent.Port()), .timeout = 2,
         .messages = {message212}, .hint = "did not answer on port " + std::to_string(silent.Port()) + " in time"},
        {.what = "wrong password", .password = "wrong", .messages = {message212},
         .hint = "refused the login name or password"},
        {.what = "wrong password over SFTP under Automatic", .options = sftp, .protocol = "auto", .trustServer = true,
         .password = "wrong", .messages = {message212}, .hint = "refused the login name or password"},
        {.what = "directory that cannot be entered", .options = locked, .messages = {message205},
         .hint = "no directory \"www\""},
        {.what = "directory that cannot be written", .options = readOnly, .messages = {message208},
         .started = pictures, .hint = "refused the file \"graphics/cat.gif\"", .notSent = noPageYet},
        {.what = "page that cannot be stored", .options = pageRefused, .messages = {message208}, .started = all,
         .hint = "refused the file \"MyPage.html\" (553 Such a file name is not allowed here.)",
         .notSent = "Not sent: MyPage.html. Your site shows no page here yet."},
        {.what = "files refused over SFTP", .options = sftpReadOnly, .protocol = "sftp",
         .trustServer = true, .messages = {message208}, .started = pictures,
         .hint = "refused the file \"graphics/cat.gif\"", .notSent = noPageYet},
        {.what = "disk full", .options = diskFull, .messages = {message208}, .started = pictures,
         .hint = "disk is full or your space there is used up", .notSent = noPageYet},
        {.what = "encryption refused", .protocol = "ftps", .messages = {message212},
         .hint = "did not agree to an encrypted connection"},
        {.what = "certificate changed", .options = tls, .protocol = "ftps",
         .fingerprint = otherKey, .messages = {message212}, .hint = "Ask your host whether it changed its key"},
        {.what = "host key changed", .options = sftp, .protocol = "sftp",
         .fingerprint = otherKey, .messages = {message212}, .hint = "Ask your host whether it changed its key"},
        {.what = "picture missing locally", .messages = {message208}, .started = pictures, .removePicture = true,
         .hint = "The file \"graphics/cat.gif\" could not be read on this computer",
         .notSent = "Not sent: graphics/cat.gif, MyPage.html. Your site shows no page here yet."},
        {.what = "connection dropped during the page", .options = dropping, .messages = {message208},
         .started = all, .bigPage = std::string(2000000, 'x'), .hint = "was lost",
         .notSent = "Not sent: MyPage.html. Your site shows no page here yet."},
        {.what = "data connection closed during the page (426)", .options = dataDropped, .messages = {message208},
         .started = all, .bigPage = std::string(40000, 'x'),
         .hint = "The connection to 127.0.0.1 was lost: check that you are online, then try again."},
        {.what = "pictures refused (550)", .options = picturesRefused, .messages = {message208}, .started = pictures,
         .hint = "refused the file \"graphics/cat.gif\"", .failed = {"graphics/cat.gif", "graphics/photo one.jpg"},
         .failedHint = "(550 Not enough privileges.): check that the directory \"www\" can be written",
         .notSent = "Not sent: graphics/cat.gif, graphics/photo one.jpg, MyPage.html. Your site shows no page here yet."},
        {.what = "pictures refused over SFTP", .options = picturesRefusedOverSftp, .protocol = "sftp",
         .trustServer = true, .messages = {message208}, .started = pictures,
         .failed = {"graphics/cat.gif", "graphics/photo one.jpg"},
         .failedHint = "): check that the directory \"www\" can be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh server and site per row, so no row sees another's files or commands.
        FtpServer server(c.options);
        ASSERT_TRUE(server.Running());
        Site site;
        // The enlarged page crosses the row's drop threshold while it is sent.
        if (!c.bigPage.empty()) site.Write("My Page.html", site.page + c.bigPage);
        if (c.removePicture) fs::remove(site.htmlFolder + "/graphics/cat.gif");
        const auto before = site.Snapshot();
        UploadRun run(site, c.address.empty() ? server.Address() : c.address);
        run.session.Server.Password = c.password;
        run.session.Server.Protocol = c.protocol;
        // Trusting the fixture's own key lets a row get past the key check to the failure it
        // tests.
        run.session.Server.Fingerprint = c.trustServer ? server.Fingerprint() : c.fingerprint;
        run.ftp.TimeoutSeconds = c.timeout;
        QElapsedTimer timer;
        timer.start();
        run.session.RunUpload();
        // Every failure must end within 15 seconds, including the silent port's row with its
        // 2-second timeout.
        EXPECT_LT(timer.elapsed(), 15000);
        EXPECT_FALSE(run.session.UploadSucceeded);
        ASSERT_EQ(run.view.messages.size(), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) {
            const std::string& shown = run.view.messages[i];
            // Each message starts with its expected string and CRLF.
            ASSERT_EQ(shown.substr(0, c.messages[i].size() + 2), c.messages[i] + "\r\n") << shown;
            // The last line says what happened and what to try; an upload's message names the
            // files not sent and what the site shows before it.
            const std::string last = shown.substr(shown.rfind("\r\n") + 2);
            EXPECT_NE(last.find(c.hint), std::string::npos) << shown;
            if (!c.notSent.empty()) {
                EXPECT_NE(shown.find("\r\n" + c.notSent + "\r\n"), std::string::npos) << shown;
            }
        }
        EXPECT_EQ(run.view.started, c.started);
        EXPECT_EQ(site.Snapshot(), before) << "nothing local changes";
        // A row whose preset key differs from the server's must stop before any password is sent
        // and must keep the stored key.
        if (!c.fingerprint.empty()) {
            EXPECT_EQ(server.CountCommands("PASS") + server.CountCommands("LOGIN"), 0) << "no password to a changed key";
            EXPECT_EQ(run.session.Server.Fingerprint, c.fingerprint) << "the trust stays until the user removes it";
        }
        if (!c.failed.empty()) {
            EXPECT_EQ(run.view.failed, c.failed);
            // Each explanation begins with the refusal of its own file, in the order the files
            // failed, then carries the row's hint. The background, outside graphics, still
            // arrives.
            for (size_t i = 0; i < run.view.explanations.size(); ++i) {
                const std::string& line = run.view.explanations[i];
                EXPECT_EQ(line.rfind("The server refused the file \"" + c.failed[i] + "\" (", 0), 0u) << line;
                EXPECT_NE(line.find(c.failedHint), std::string::npos) << line;
            }
            EXPECT_EQ(server.FileBytes("www/backgrnd/clouds.jpg"), site.files["backgrnd/clouds.jpg"]);
        }
        // A failed upload must not end on the LoadStr(211) text.
        EXPECT_NE(run.view.statuses.back(), " " + LoadStr(211)) << "never the last word of a failed upload";
        // The missing picture is the only failure; later files still go up.
        if (c.removePicture) {
            EXPECT_EQ(run.view.failed, std::vector<std::string>{"graphics/cat.gif"});
            EXPECT_EQ(server.FileBytes("www/backgrnd/clouds.jpg"), site.files["backgrnd/clouds.jpg"]);
        }
    }
}

TEST(UploadSession, LinksOutOfTheSiteAndSpecialFilesAreNotSent)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    Site site;
    QTemporaryDir outside;
    const std::string secret = outside.path().toStdString() + "/secret.txt";
    std::ofstream(secret) << "not for the web";
    // The list is made while the files are ordinary (as on entering the Send screen); they turn
    // into a link out of the site and a FIFO before the upload.
    UploadRun run(site, server.Address());
    // The three pictures only; the page is not part of Files.
    ASSERT_EQ(run.session.Files.size(), 3u);
    fs::remove(site.htmlFolder + "/graphics/cat.gif");
    // cat.gif becomes a link to a file outside the site, and clouds.jpg a FIFO that a plain read
    // would block on.
    fs::create_symlink(secret, site.htmlFolder + "/graphics/cat.gif");
    fs::remove(site.htmlFolder + "/backgrnd/clouds.jpg");
    ASSERT_EQ(::mkfifo((site.htmlFolder + "/backgrnd/clouds.jpg").c_str(), 0600), 0);
    // A list made now leaves both out.
    const UploadList fresh = CollectUploadFiles(site.documentPath, site.htmlFolder);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].RelativePath, "graphics/Photo One.JPG");
    QElapsedTimer timer;
    timer.start();
    run.session.RunUpload();
    EXPECT_LT(timer.elapsed(), 15000) << "a FIFO never blocks the upload";
    EXPECT_FALSE(run.session.UploadSucceeded);
    ASSERT_EQ(run.view.messages.size(), 1u);
    EXPECT_NE(run.view.messages[0].find("Not sent: graphics/cat.gif, backgrnd/clouds.jpg, MyPage.html."), std::string::npos)
        << run.view.messages[0];
    // Both are reported as failed, the outside file never reaches the server, and the photo still
    // arrives.
    EXPECT_EQ(run.view.failed, (std::vector<std::string>{"graphics/cat.gif", "backgrnd/clouds.jpg"}));
    EXPECT_FALSE(server.Exists("www/graphics/cat.gif"));
    EXPECT_EQ(server.FileBytes("www/graphics/photo one.jpg"), site.files["graphics/photo one.jpg"]);
}

TEST(UploadSession, CancelWhileTheLoginWaits)
{
    // A server that takes the connection and never answers, under every connection type and
    // during Automatic's tries.
    for (const char* protocol : {"ftp", "ftps", "sftp", "auto"}) {
        // Each type, Automatic included, must be cancellable before any reply.
        SCOPED_TRACE(protocol);
        vantor::test::SilentServer silent;
        Site site;
        UploadRun run(site, "127.0.0.1:" + std::to_string(silent.Port()));
        run.session.Server.Protocol = protocol;
        // With a 30-second timeout, only Cancel can end the run within the 5 seconds allowed
        // below.
        run.ftp.TimeoutSeconds = 30;
        // Fires 200 ms after scheduling, while RunUpload is waiting on the silent server.
        QTimer::singleShot(200, [&] { run.session.Cancel(); });
        QElapsedTimer timer;
        timer.start();
        run.session.RunUpload();
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_FALSE(run.session.UploadSucceeded);
        // A cancel shows no message, only the LoadStr(203) status.
        EXPECT_TRUE(run.view.messages.empty());
        EXPECT_NE(std::find(run.view.statuses.begin(), run.view.statuses.end(), " " + LoadStr(203)),
                  run.view.statuses.end());
    }
}

TEST(UploadSession, CancelDuringALargePicture)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    Site site;
    // 300 MiB, so the transfer is still running when Cancel fires.
    site.Write("graphics/cat.gif", Pattern(300u << 20, 9));
    UploadRun run(site, server.Address());
    // Schedules Cancel 100 ms after the large picture starts.
    run.view.onFile = [&](const std::string& remote) {
        if (remote == "graphics/cat.gif") QTimer::singleShot(100, [&] { run.session.Cancel(); });
    };
    QElapsedTimer timer;
    timer.start();
    run.session.RunUpload();
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_FALSE(run.session.UploadSucceeded);
    EXPECT_TRUE(run.view.messages.empty());
    EXPECT_EQ(run.view.started, (std::vector<std::string>{"graphics/cat.gif"}));
    // Cancel closes the connection and leaves no partial file under the final name; the page is
    // never started.
    EXPECT_FALSE(run.ftp.Connected());
    EXPECT_FALSE(server.Exists("www/MyPage.html")) << "no page before its pictures";
    EXPECT_FALSE(server.Exists("www/graphics/cat.gif")) << "no part of a file under its name";
}

TEST(UploadSession, AutomaticAsksOnceBeforeAPlainFtpLogin)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    Site site;
    // The fixture answers only plain FTP; the run is made once declining and once accepting.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        UploadRun run(site, server.Address());
        run.session.Server.Protocol = "auto";
        run.view.sendPlain = yes;
        run.session.RunUpload();
        // Automatic asks exactly once, with this text, before a plain login.
        ASSERT_EQ(run.view.plainQuestions, std::vector<std::string>{"This server accepts only plain FTP. Your password "
                                                                    "and page will be sent unencrypted. Send anyway?"});
        // Each type Automatic tries is shown while it is tried.
        std::vector<std::string> tried;
        // Statuses starting with " Trying " show each type in the order tried: SFTP, then FTP with
        // TLS, then Plain FTP only after a yes.
        for (const std::string& status : run.view.statuses)
            if (status.rfind(" Trying ", 0) == 0) tried.push_back(status);
        std::vector<std::string> expected{" Trying SFTP (Automatic)...", " Trying FTP with TLS (Automatic)..."};
        if (yes) expected.push_back(" Trying Plain FTP (Automatic)...");
        EXPECT_EQ(tried, expected);
        EXPECT_TRUE(run.view.messages.empty()) << "No ends it as a cancel";
        EXPECT_EQ(run.session.UploadSucceeded, yes);
        // No PASS before the yes, so the password never goes out in clear text unasked.
        EXPECT_EQ(server.CountCommands("PASS"), yes ? 1 : 0) << "no password in clear text before a yes";
        EXPECT_EQ(server.Exists("www/MyPage.html"), yes);
        EXPECT_EQ(run.session.Server.Protocol, yes ? "ftp" : "auto") << "a yes is remembered for the server";
        // After a yes, the stored "ftp" makes the next run skip the question.
        if (!yes) continue;
        UploadRun again(site, server.Address());
        again.session.Server.Protocol = run.session.Server.Protocol;
        again.session.RunUpload();
        EXPECT_TRUE(again.session.UploadSucceeded);
        EXPECT_TRUE(again.view.plainQuestions.empty());
    }
}

// Automatic on an address without a port tries SFTP on 22, then FTP with TLS on 21: the
// standard ports, so this runs only where the test may take them.
TEST(UploadSession, AutomaticMovesOnWhenTheSftpLoginIsRefused)
{
    using vantor::test::ServerKind;
    // Ports below 1024 need root.
    if (::geteuid() != 0) GTEST_SKIP() << "ports 21 and 22 need root";
    FtpServerOptions sftpOptions, tlsOptions;
    sftpOptions.kind = ServerKind::Sftp;
    sftpOptions.port = 22;
    sftpOptions.refuseLogins = true; // the host's SSH logins are not its FTP accounts
    tlsOptions.kind = ServerKind::Tls;
    tlsOptions.port = 21;
    FtpServer sftp(sftpOptions);
    if (!sftp.Running()) GTEST_SKIP() << "port 22 is taken";
    Site site;
    {
        SCOPED_TRACE("nothing on the FTP port: the SFTP refusal is told");
        // No TLS server is on port 21 yet. After the refused SFTP login, Automatic has nothing to
        // fall back to and reports the refusal. The SFTP key, though trusted, is not kept, and the
        // protocol stays auto.
        UploadRun run(site, "127.0.0.1");
        run.session.Server.Protocol = "auto";
        run.view.trustKeys = true;
        run.session.RunUpload();
        EXPECT_FALSE(run.session.UploadSucceeded);
        ASSERT_EQ(run.view.messages.size(), 1u);
        EXPECT_NE(run.view.messages[0].find("refused the login name or password"), std::string::npos)
            << run.view.messages[0];
        EXPECT_EQ(run.session.Server.Protocol, "auto");
        EXPECT_EQ(run.session.Server.Fingerprint, "") << "the key of a type that did not work is not kept";
    }
    // With a TLS server on 21, Automatic gets past the SFTP refusal and succeeds over FTP with
    // TLS, storing ftps and the certificate's fingerprint.
    FtpServer tls(tlsOptions);
    if (!tls.Running()) GTEST_SKIP() << "port 21 is taken";
    UploadRun run(site, "127.0.0.1");
    run.session.Server.Protocol = "auto";
    run.view.trustKeys = true;
    run.session.RunUpload();
    EXPECT_TRUE(run.session.UploadSucceeded) << (run.view.messages.empty() ? "" : run.view.messages[0]);
    EXPECT_EQ(run.view.keyQuestions, 2) << "the host key, then the certificate";
    EXPECT_EQ(run.session.Server.Protocol, "ftps");
    EXPECT_EQ(run.session.Server.Fingerprint, tls.Fingerprint());
    EXPECT_EQ(tls.FileBytes("www/graphics/cat.gif"), site.files["graphics/cat.gif"]);
}

TEST(UploadSession, TransferTypeByExtension)
{
    // No server is needed: SetTransferType only sets ftp.Binary.
    FtpClient ftp;
    RecordingView view;
    UploadSession session(ftp, view);
    struct Case {
        const char* extension;
        bool binary;
    } cases[] = {{".html", false}, {"HTM", false}, {".txt", false}, {".doc", false}, {".SHTML", false},
                 {".gif", true},   {".jpg", true},  {"", true},      {".htmlx", true}, {".css", true}};
    // Text types match with or without the dot and in any letter case. Anything else, including an
    // empty extension, ".htmlx" and ".css", goes as binary.
    for (const Case& c : cases) {
        session.SetTransferType(c.extension);
        EXPECT_EQ(ftp.Binary, c.binary) << c.extension;
    }
    // RemotePageName removes spaces: both spaces in "My  Page" vanish.
    EXPECT_EQ(UploadSession::RemotePageName("My  Page.html"), "MyPage.html");
    // The home page's name, in the letter case web servers look for.
    for (const char* index : {"Index.html", "INDEX.html", "index.html", "In dex.html"})
        EXPECT_EQ(UploadSession::RemotePageName(index), "index.html") << index;
    // Only a name that reads "index" once spaces are removed becomes the home page; "My Index"
    // stays MyIndex.
    EXPECT_EQ(UploadSession::RemotePageName("My Index.html"), "MyIndex.html");
    // RemoteFileName lowers the whole path, and the flat layout keeps only its last part.
    EXPECT_EQ(UploadSession::RemoteFileName({"", "Graphics/Photo One.JPG"}, false), "graphics/photo one.jpg");
    EXPECT_EQ(UploadSession::RemoteFileName({"", "Graphics/Photo One.JPG"}, true), "photo one.jpg");
}

// A page named "index" in any letter case is the folder's home page on the server, in both
// layouts; a second saved page that would land on the same name is named in a warning.
TEST(UploadSession, AHomePageGoesUpAsIndexHtml)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    // Needed by the flat run, which makes no folders.
    fs::create_directories(server.Root() + "/www");
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat" : "folders");
        Site site;
        // The page and its document are named Index, so the upload names it index.html in both
        // layouts.
        site.Write("Index.html", site.page);
        site.documentPath = site.dir.path().toStdString() + "/save/Index.wpx";
        fs::create_directories(site.dir.path().toStdString() + "/save");
        std::ofstream(site.documentPath) << "page";
        UploadRun run(site, server.Address(), "www", flat);
        run.session.RunUpload();
        EXPECT_TRUE(run.session.UploadSucceeded);
        EXPECT_TRUE(run.view.messages.empty());
        EXPECT_EQ(run.view.started.back(), "index.html");
        EXPECT_TRUE(server.Exists("www/index.html"));
        EXPECT_FALSE(server.Exists("www/Index.html"));

        // A second document, INDEX, would go to the same index.html. The upload still succeeds and
        // names both pages in one warning.
        std::ofstream(site.dir.path().toStdString() + "/save/INDEX.wpx") << "another page";
        UploadRun again(site, server.Address(), "www", flat);
        again.session.RunUpload();
        EXPECT_TRUE(again.session.UploadSucceeded);
        EXPECT_EQ(again.view.messages,
                  std::vector<std::string>{"Your pages \"Index\" and \"INDEX\" are both sent as index.html, the home page "
                                           "of the folder: the one sent last replaces the other on the web. Rename one "
                                           "of them to keep both."});
        // Removed so the next layout's run starts without this upload's home page.
        fs::remove(server.Root() + "/www/index.html");
    }
}
