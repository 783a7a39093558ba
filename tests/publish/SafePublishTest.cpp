// Publishing against loopback servers with faults injected: what the server holds after each,
// file by file; only what changed goes up; what no page uses is deleted; undo brings back the
// previous publish byte for byte.
#include "FtpServerFixture.h"
#include "publish/LiveCheck.h"
#include "publish/PublishPlan.h"
#include "publish/UploadSession.h"
#include "publish/WholeFileSender.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>

using namespace vantor;
using vantor::test::FtpServer;
using vantor::test::FtpServerOptions;
using vantor::test::ServerKind;
namespace fs = std::filesystem;

namespace {

// Collects what the session reports, so tests can check its wording and which remote files were
// begun. Progress is ignored. Every trust-key question is answered yes, so a publish never stops
// to wait for a person.
struct QuietView : UploadSessionView {
    std::vector<std::string> statuses, messages, started;
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowProgress(int, int) override {}
    void FileStarted(const std::string&, const std::string& remote) override { started.push_back(remote); }
    bool AskTrustKey(const std::string&) override { return true; }
};

// Gives bytes that depend only on the size and the seed, so two calls with the same arguments
// match exactly. Two seeds give different contents at the same length: Bytes(5000, 1) and
// Bytes(5000, 9) are both 5000 bytes long but differ, which lets a test change a file without
// changing its size.
std::string Bytes(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u + seed * 40503u) >> 9);
    return bytes;
}

// A site folder whose pages name their pictures; the server's record lives beside it.
class SafeSite {
public:
    // Creates the graphics folder up front because std::ofstream does not create folders, so
    // Write("graphics/cat.gif", ...) would otherwise fail silently.
    SafeSite() { fs::create_directories(Html() + "/graphics"); }
    std::string Html() const { return dir_.path().toStdString() + "/HTMLFiles"; }
    // The record folder sits beside HTMLFiles in the same temporary folder and is reused by every
    // Publish of this site. That kept record is what later publishes compare against to skip
    // unchanged files, delete unused ones and undo.
    std::string Record() const { return dir_.path().toStdString() + "/published"; }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps bytes such as CR and LF as they are. trunc makes a shorter rewrite
        // replace the whole old file, not just its start.
        std::ofstream(Html() + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The page "<name>.html" showing the pictures, and its text.
    std::string Page(const std::string& name, const std::vector<std::string>& pictures, const std::string& words = "") const
    {
        // The CRLF line ends are written as they stand, and the returned string is exactly what
        // lands on disk, so tests compare server bytes against it directly.
        std::string html = "<HTML>\r\n<BODY>\r\n" + words + "\r\n";
        // Each picture is named by a path relative to the page under graphics/, the folder Write
        // puts pictures in.
        for (const std::string& picture : pictures) html += "<IMG SRC=\"graphics/" + picture + "\">\r\n";
        html += "</BODY>\r\n</HTML>\r\n";
        Write(name + ".html", html);
        return html;
    }
    // Publishes the page "<name>.html" (document "save/<name>.wpx"); the view tells what was said.
    QuietView Publish(const std::string& address, const std::string& name, const std::string& protocol = "",
                      const std::string& fingerprint = "", bool rollback = false) const
    {
        // A fresh client for each publish. The 10-second timeout bounds how long a publish waits
        // when the fixture cuts a connection.
        FtpClient ftp;
        ftp.TimeoutSeconds = 10;
        QuietView view;
        UploadSession session(ftp, view);
        session.Server.Name = "Site";
        session.Server.Address = address;
        session.Server.UserName = FtpServer::kUser;
        session.Server.Password = FtpServer::kPassword;
        session.Server.Directory = "www";
        session.Server.Protocol = protocol;
        session.Server.Fingerprint = fingerprint;
        // Only the path is given; the save folder itself is never created here.
        session.DocumentPath = dir_.path().toStdString() + "/save/" + name + ".wpx";
        session.HtmlFolder = Html();
        // Files are collected anew from the folder's contents on each call, so a page or picture
        // rewritten between publishes is seen.
        session.Files = CollectUploadFiles(session.DocumentPath, Html());
        session.RecordFolder = Record();
        // RunRollback's own result is discarded; success for both upload and undo is read from
        // UploadSucceeded below.
        if (rollback) static_cast<void>(session.RunRollback());
        else session.RunUpload();
        session.Close();
        // Publish is const and returns the view, so the outcome goes into a mutable member. Each
        // call overwrites it, so callers read it right after the publish they care about.
        succeeded = session.UploadSucceeded;
        return view;
    }
    mutable bool succeeded = false;

private:
    // Removed with everything in it when the SafeSite goes away, so each test's site and record
    // start empty.
    QTemporaryDir dir_;
};

// Every file below a folder with its bytes.
std::map<std::string, std::string> Tree(const std::string& root)
{
    std::map<std::string, std::string> files;
    // Hidden files are included so dot-named temporaries and moved-aside files appear in the map,
    // and the map's equality then means byte-for-byte equality of the whole tree.
    QDirIterator it(QString::fromStdString(root), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const std::string path = it.next().toStdString();
        std::ifstream in(path, std::ios::binary);
        // Keys are relative to root: with root "/t/root", the file "/t/root/www/page.html" becomes
        // "www/page.html".
        files[path.substr(root.size() + 1)] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Counts every STOR the server has logged since it started. The count keeps growing across
// publishes to the same server, which is why a publish that sends nothing leaves it unchanged.
int Stores(const FtpServer& server) { return server.CountCommands("STOR"); }

} // namespace

// The table of faults: a first publish, then a second with a change that meets the fault. After
// each, every final name on the server holds a whole file, old or new, and nothing temporary is
// left once a later publish has run.
TEST(SafePublish, FaultsLeaveEveryFileWholeOldOrNew)
{
    // One row per fault: the server options, what changes locally before the faulty publish, and
    // which version of each file the server must hold afterwards.
    struct Case {
        const char* what;
        FtpServerOptions fault;
        bool changePage, changePicture;
        // What the server holds after the faulty publish: the page and the picture, old or new.
        bool newPage, newPicture;
        bool pageMissing = false; // the fault fell between the two renames of a replacement
    };
    FtpServerOptions duringPage, duringPicture, noRenameOver, dataDuringPage, betweenRenames;
    // dropOnly picks the file the drop is aimed at by name. Both the page (over 10000 bytes) and
    // the picture (20000) are larger than the 3000 given to dropAfter.
    duringPage.dropAfter = duringPicture.dropAfter = 3000;
    duringPage.dropOnly = "page";
    duringPicture.dropOnly = "cat";
    dataDuringPage.dropDataAfter = 3000;
    dataDuringPage.dropOnly = "page";
    // With noRenameOver, an existing file can only be replaced by moving it aside first.
    // betweenRenames also cuts the connection right after that first move, before the new page
    // takes its name.
    noRenameOver.noRenameOver = betweenRenames.noRenameOver = true;
    betweenRenames.dropAfterRenameTo = "page.html.vantor-old";
    // Worked row: "data connection closed during the page" changes both files and expects the new
    // picture but the old page. The picture went up before the page, and only the page's transfer
    // was cut.
    const Case cases[] = {
        {"connection dropped during the page", duringPage, true, false, false, false},
        {"connection dropped during a picture", duringPicture, true, true, false, false},
        {"data connection closed during the page", dataDuringPage, true, true, false, true},
        {"a server that will not rename over a file", noRenameOver, true, true, true, true},
        {"connection lost between the two renames", betweenRenames, true, true, false, true, true},
    };
    // Each row gets its own served folder and site, so no record or file carries over from one row
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir served;
        const std::string root = served.path().toStdString() + "/root";
        SafeSite site;
        const std::string oldPicture = Bytes(20000, 1), newPicture = Bytes(20000, 2);
        site.Write("graphics/cat.gif", oldPicture);
        const std::string oldPage = site.Page("page", {"cat.gif"}, Bytes(10000, 3));
        {
            FtpServerOptions plain;
            plain.root = root;
            FtpServer server(plain);
            ASSERT_TRUE(server.Running());
            site.Publish(server.Address(), "page");
            ASSERT_TRUE(site.succeeded);
        }
        const std::string newPage = c.changePage ? site.Page("page", {"cat.gif"}, Bytes(10000, 4)) : oldPage;
        if (c.changePicture) site.Write("graphics/cat.gif", newPicture);
        FtpServerOptions faulty = c.fault;
        faulty.root = root;
        {
            FtpServer server(faulty);
            ASSERT_TRUE(server.Running());
            vantor::test::HttpServer web(root);
            const QuietView view = site.Publish(server.Address(), "page");
            // Success is expected only if the page is new and the picture is new or unchanged. For
            // the noRenameOver row: true && (true || ...) gives true. For betweenRenames, newPage
            // is false, so the publish must report failure.
            EXPECT_EQ(site.succeeded, c.newPage && (c.newPicture || !c.changePicture)) << (view.messages.empty() ? "" : view.messages[0]);
            // Compared by value: a failure names the case, not the bytes.
            EXPECT_TRUE(server.FileBytes("www/page.html") == (c.pageMissing ? "" : c.newPage ? newPage : oldPage));
            EXPECT_TRUE(server.FileBytes("www/graphics/cat.gif") == (c.newPicture ? newPicture : oldPicture));
            // The HTTP server serves the same root, so this checks what a browser would fetch, not
            // just the files on disk.
            if (!c.pageMissing) { // what visitors get over HTTP
                ASSERT_GT(web.Port(), 0);
                EXPECT_EQ(CheckPageLive(web.Url() + "www/page.html", c.newPage ? newPage : oldPage).state, LiveState::Live);
                EXPECT_EQ(CheckPageLive(web.Url() + "www/graphics/cat.gif", c.newPicture ? newPicture : oldPicture).state,
                          LiveState::Live);
            }
            // When the old page survives, exactly one message must tell the user the site is
            // unchanged.
            if (!c.newPage && !c.pageMissing) {
                ASSERT_EQ(view.messages.size(), 1u);
                EXPECT_NE(view.messages[0].find("Your site still shows the page as it was before this upload."),
                          std::string::npos)
                    << view.messages[0];
            }
            // The server logs absolute paths, and the aside name is the file name with a leading
            // dot and .vantor-old added.
            if (c.fault.noRenameOver) {
                EXPECT_GE(server.CountCommands("RNTO /www/.page.html.vantor-old"), 1) << "the old file moved aside first";
            }
        }
        // The next publish over a sound server completes and leaves nothing temporary.
        FtpServerOptions plain;
        plain.root = root;
        FtpServer server(plain);
        site.Publish(server.Address(), "page");
        EXPECT_TRUE(site.succeeded);
        if (c.pageMissing) {
            // Exactly one RNFR of the aside name shows the old page was moved back before the new
            // one was sent.
            EXPECT_EQ(server.CountCommands("RNFR /www/.page.html.vantor-old"), 1) << "the old page put back first";
        }
        EXPECT_TRUE(server.FileBytes("www/page.html") == newPage);
        EXPECT_TRUE(server.FileBytes("www/graphics/cat.gif") == (c.changePicture ? newPicture : oldPicture));
        // Every path here lies under www/, so "/." anywhere in a name means a dot-named temporary
        // or aside file has been left behind.
        for (const auto& [name, bytes] : Tree(root)) EXPECT_EQ(name.find("/."), std::string::npos) << name;
    }
}

// Only what changed goes up; a file deleted or cut short on the server by hand is sent again; a
// picture changed without changing its size is sent again.
TEST(SafePublish, OnlyWhatChangedGoesUp)
{
    // One server for the whole test, so the STOR count adds up across all the publishes below.
    FtpServer server;
    ASSERT_TRUE(server.Running());
    SafeSite site;
    site.Write("graphics/a.gif", Bytes(5000, 1));
    site.Write("graphics/b.gif", Bytes(5000, 2));
    site.Page("page", {"a.gif", "b.gif"});
    site.Publish(server.Address(), "page");
    ASSERT_TRUE(site.succeeded);
    // Three stores: the page and its two pictures.
    EXPECT_EQ(Stores(server), 3);

    const QuietView same = site.Publish(server.Address(), "page");
    EXPECT_TRUE(same.started.empty());
    // Nothing is begun because the record's sizes and hashes match both the local files and the
    // server's sizes.
    EXPECT_EQ(Stores(server), 3) << "nothing changed: nothing sent";

    // The size is unchanged, so only the content hash can reveal this change.
    site.Write("graphics/a.gif", Bytes(5000, 9)); // the same size
    const QuietView changed = site.Publish(server.Address(), "page");
    EXPECT_EQ(changed.started, std::vector<std::string>{"graphics/a.gif"});
    EXPECT_NE(std::find(changed.statuses.begin(), changed.statuses.end(), " Sending 1 changed file (2 unchanged)"),
              changed.statuses.end());
    EXPECT_NE(std::find(changed.statuses.begin(), changed.statuses.end(), " Replacing graphics/a.gif"),
              changed.statuses.end());
    EXPECT_EQ(server.FileBytes("www/graphics/a.gif"), Bytes(5000, 9));

    // A file missing from the server, and a page whose size on the server (3 bytes) no longer
    // matches the record, are both sent again even though nothing changed locally.
    fs::remove(server.Root() + "/www/graphics/b.gif");                        // deleted by hand
    std::ofstream(server.Root() + "/www/page.html", std::ios::trunc) << "cut"; // damaged by hand
    const QuietView repaired = site.Publish(server.Address(), "page");
    // Pictures are sent before the page, so the page never names a picture that is not yet there.
    EXPECT_EQ(repaired.started, (std::vector<std::string>{"graphics/b.gif", "page.html"}));
    EXPECT_EQ(server.FileBytes("www/graphics/b.gif"), Bytes(5000, 2));
}

// A picture no page uses any more is deleted once the page is in place; one another page still
// shows stays; a file we never sent is never touched.
TEST(SafePublish, DeletesOnlyWhatWeSentAndNoPageUses)
{
    FtpServer server;
    ASSERT_TRUE(server.Running());
    SafeSite site;
    site.Write("graphics/shared.gif", Bytes(3000, 1));
    site.Write("graphics/own.gif", Bytes(3000, 2));
    site.Page("one", {"shared.gif", "own.gif"});
    site.Page("two", {"shared.gif"});
    // After these two publishes the record lists shared.gif as used by both pages and own.gif by
    // page one only.
    site.Publish(server.Address(), "one");
    site.Publish(server.Address(), "two");
    // A file the record never listed, so no publish may touch it.
    std::ofstream(server.Root() + "/www/graphics/by-hand.gif") << "mine";

    // Page one now shows no pictures.
    site.Page("one", {});
    const QuietView first = site.Publish(server.Address(), "one");
    EXPECT_TRUE(site.succeeded);
    EXPECT_NE(std::find(first.statuses.begin(), first.statuses.end(), " Deleting graphics/own.gif"), first.statuses.end());
    EXPECT_FALSE(server.Exists("www/graphics/own.gif"));
    EXPECT_TRUE(server.Exists("www/graphics/shared.gif")) << "the page two still shows it";
    EXPECT_TRUE(server.Exists("www/graphics/by-hand.gif")) << "never ours";

    site.Page("two", {});
    site.Publish(server.Address(), "two");
    EXPECT_FALSE(server.Exists("www/graphics/shared.gif"));
    EXPECT_TRUE(server.Exists("www/graphics/by-hand.gif"));
    // Publishing page two does not remove page one's own page.
    EXPECT_TRUE(server.Exists("www/one.html"));
}

// Undo brings back the previous publish byte for byte, then the one before it; over FTP with TLS
// and SFTP too (where a file can only be replaced by moving the old one aside).
TEST(SafePublish, UndoBringsBackThePreviousPublishByteForByte)
{
    // Replacing a file over SFTP needs the move-aside path, so undo is checked over all three
    // connection types.
    for (const ServerKind kind : {ServerKind::Plain, ServerKind::Tls, ServerKind::Sftp}) {
        SCOPED_TRACE(kind == ServerKind::Sftp ? "SFTP" : kind == ServerKind::Tls ? "FTP with TLS" : "FTP");
        FtpServerOptions options;
        options.kind = kind;
        FtpServer server(options);
        ASSERT_TRUE(server.Running());
        const std::string protocol = kind == ServerKind::Sftp ? "sftp" : kind == ServerKind::Tls ? "ftps" : "ftp";
        SafeSite site;
        site.Write("graphics/kept.gif", Bytes(4000, 1));
        site.Write("graphics/changed.gif", Bytes(4000, 2));
        site.Write("graphics/gone.gif", Bytes(4000, 3));
        site.Page("page", {"kept.gif", "changed.gif", "gone.gif"}, "first");
        // For plain FTP the fingerprint is empty, and the view answers yes to any key question.
        site.Publish(server.Address(), "page", protocol, server.Fingerprint());
        ASSERT_TRUE(site.succeeded);
        // A snapshot of every file, hidden ones included, to compare against after the undo.
        const auto first = Tree(server.Root());

        // changed.gif changes size (4100 bytes). gone.gif is dropped and new.gif is added, so undo
        // must bring one back, remove the other and restore the third.
        site.Write("graphics/changed.gif", Bytes(4100, 4));
        site.Write("graphics/new.gif", Bytes(4000, 5));
        site.Page("page", {"kept.gif", "changed.gif", "new.gif"}, "second");
        site.Publish(server.Address(), "page", protocol, server.Fingerprint());
        ASSERT_TRUE(site.succeeded);
        ASSERT_NE(Tree(server.Root()), first);
        EXPECT_FALSE(server.Exists("www/graphics/gone.gif"));

        // The first undo must restore the first publish exactly, including gone.gif, which the
        // second publish deleted.
        site.Publish(server.Address(), "page", protocol, server.Fingerprint(), true);
        EXPECT_TRUE(site.succeeded);
        EXPECT_EQ(Tree(server.Root()), first) << "every file as it was, nothing added left";

        // The second undo goes back to before any publish, so no file may remain; Tree lists files
        // only, so empty folders are not checked.
        site.Publish(server.Address(), "page", protocol, server.Fingerprint(), true); // the first publish undone
        EXPECT_TRUE(site.succeeded);
        for (const auto& [name, bytes] : Tree(server.Root())) ADD_FAILURE() << "left: " << name;
        const QuietView nothing = site.Publish(server.Address(), "page", protocol, server.Fingerprint(), true);
        // A third undo has nothing left to undo and must report failure with this message.
        EXPECT_FALSE(site.succeeded);
        EXPECT_EQ(nothing.messages, std::vector<std::string>{"There is no publish to this server that can be undone."});
    }
}

// Exercises the planning step alone, with a made-up record and server listing, so no server is
// involved.
TEST(SafePublish, ThePlanOfAPublish)
{
    // Each file gets a local path under /site/, its remote name, a size of 10, the given hash, and
    // whether it is a page.
    const auto file = [](const std::string& remote, const std::string& sha, bool page = false) {
        return SiteFile{"/site/" + remote, remote, 10, sha, page};
    };
    // Each record entry holds the size, the hash and the set of pages using the file.
    PublishedFiles record;
    record["graphics/same.gif"] = {10, "s1", {"page.html"}};
    record["graphics/changed.gif"] = {10, "c1", {"page.html"}};
    record["graphics/shared.gif"] = {10, "h1", {"page.html", "other.html"}};
    record["graphics/old.gif"] = {10, "o1", {"page.html"}};
    record["graphics/cut.gif"] = {10, "x1", {"page.html"}};
    record["page.html"] = {10, "p1", {"page.html"}};
    // cut.gif is 3 bytes on the server against 10 in the record. theirs.gif is on the server but
    // was never recorded.
    const RemoteSizes server{{"graphics/same.gif", 10},   {"graphics/changed.gif", 10}, {"graphics/shared.gif", 10},
                             {"graphics/old.gif", 10},    {"graphics/cut.gif", 3},      {"page.html", 10},
                             {"graphics/theirs.gif", 10}};
    const PublishPlan plan = PlanPublish({file("page.html", "p2", true), file("graphics/same.gif", "s1"),
                                          file("graphics/changed.gif", "c2"), file("graphics/cut.gif", "x1"),
                                          file("graphics/new.gif", "n1")},
                                         record, server);
    std::vector<std::string> sent;
    for (const SiteFile& f : plan.send) sent.push_back(f.remote);
    // same.gif is skipped because its hash and both sizes match. changed.gif goes because of its
    // hash, cut.gif because of its server size, new.gif because it was never recorded, and
    // page.html because its hash changed.
    EXPECT_EQ(sent, (std::vector<std::string>{"graphics/changed.gif", "graphics/cut.gif", "graphics/new.gif", "page.html"}));
    // new.gif is sent but not replaced, since nothing by that name was ours on the server before.
    EXPECT_EQ(plan.replaced, (std::set<std::string>{"graphics/changed.gif", "graphics/cut.gif", "page.html"}));
    ASSERT_EQ(plan.unchanged.size(), 1u);
    EXPECT_EQ(plan.unchanged[0].remote, "graphics/same.gif");
    // old.gif was used only by page.html and is no longer listed. shared.gif, also missing from
    // the list, stays because other.html still uses it.
    EXPECT_EQ(plan.remove, std::vector<std::string>{"graphics/old.gif"}) << "shared stays, theirs is never ours";
    // After the plan, shared.gif belongs only to other.html.
    EXPECT_EQ(plan.after.at("graphics/shared.gif").pages, std::set<std::string>{"other.html"});
    // The temporary name keeps the folder, prefixes a dot, adds .vantor-new and leaves spaces as
    // they are.
    EXPECT_EQ(TemporaryName("graphics/a b.gif"), "graphics/.a b.gif.vantor-new");
    EXPECT_EQ(AsideName("page.html"), ".page.html.vantor-old");
}
