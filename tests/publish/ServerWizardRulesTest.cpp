/*
 * Drives ServerWizardRules as the wizard's buttons would and checks its page, control flags, box
 * contents and the Working list it edits. Server() makes a full record whose fields all derive
 * from one name, Profiles() supplies three provider profiles in the order the ISP entries list
 * them, and Names() reduces a list to its names for order checks. Each test builds its own rules
 * from a starting list and the profiles, then calls Next, Back, EditBox and the finishing methods
 * in a user's order. The last test also writes through TVantorReg into a TempSettings file and
 * reads what ScriptedDialogs captured.
 */
#include "publish/ServerWizardRules.h"
#include "ScriptedDialogs.h"
#include "TempSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace vantor;

namespace {

// Every field is derived from name, so records stay distinct and a test can predict them.
// Server("trusted") gets the address that the "the same address" case retypes, and ReadServerEntry
// for "Home" must return the address built here. An empty isp names none of the profiles.
tWWWServerType Server(const std::string& name, const std::string& isp = "")
{
    tWWWServerType s;
    s.Name = name;
    s.Address = "ftp." + name + ".test";
    s.UserName = "user-" + name;
    s.Password = "pw";
    s.Directory = "www";
    s.URL = "http://" + name + ".test/";
    s.ISP = isp;
    return s;
}

TISPProfileList Profiles()
{
    // Profile order matters: IspEntries lists these after its leading entry, so ChooseIsp(1), (2)
    // and (3) select them as declared, and a stored ISP name maps back to the same index. BuildURL
    // fills the URL placeholders: %LOGIN% takes the login. The geo profile's %neighbourhood% and
    // %geonumber% take the Directory and URL boxes, and its lower-case %login% is left as written.
    ISPDetails plain{true, true, "Example", "ftp.example.net", "htdocs", "http://example.net/~%LOGIN%/"};
    ISPDetails noLogin{false, false, "Open ISP", "ftp.open.test", "pub", "http://open.test/"};
    ISPDetails geo{false, true, "GeoCities", "ftp.geocities.test", "/members",
                   "http://www.geocities.test/%neighbourhood%/%geonumber%/%login%"};
    return {plain, noLogin, geo};
}

std::vector<std::string> Names(const TServerList& list)
{
    // Names alone make an add, move or delete checkable as one vector comparison, order included.
    std::vector<std::string> names;
    for (const auto& s : list) names.push_back(s.Name);
    return names;
}

} // namespace

TEST(ServerWizardRules, BuildURLRules)
{
    const TISPProfileList profiles = Profiles();
    // Each row is one BuildURL call. With no profile, the web address is built from the transfer
    // address: any scheme, trailing slash and port are removed, so port 2222 is dropped. A bare
    // IPv6 literal gains brackets, and ~login/ follows, giving ~/ when the login is empty. With a
    // profile the address is ignored and the profile's URL is filled instead; a profile URL
    // without %LOGIN% comes back unchanged.
    struct Case {
        const ISPDetails* profile;
        const char* address;
        const char* login;
        const char* directory;
        const char* url;
        const char* expected;
    } cases[] = {
        {nullptr, "ftp.host.test", "joe", "", "", "http://ftp.host.test/~joe/"},
        // The web address is not the transfer address: no scheme, no transfer port.
        {nullptr, "ftp.host.test/", "joe", "", "", "http://ftp.host.test/~joe/"},
        {nullptr, "127.0.0.1:2222", "sam", "", "", "http://127.0.0.1/~sam/"},
        {nullptr, "sftp://files.host.test:22/", "sam", "", "", "http://files.host.test/~sam/"},
        {nullptr, "FTP://host.test", "sam", "", "", "http://host.test/~sam/"},
        {nullptr, "[::1]:2121", "sam", "", "", "http://[::1]/~sam/"},
        {nullptr, "::1", "sam", "", "", "http://[::1]/~sam/"},
        {nullptr, "ftp.host.test", "", "", "", "http://ftp.host.test/~/"},
        {&profiles[0], "ignored", "joe", "", "", "http://example.net/~joe/"},
        {&profiles[1], "ignored", "joe", "", "", "http://open.test/"},
        {&profiles[2], "ignored", "joe", "SoHo/Studios", "2564", "http://www.geocities.test/SoHo/Studios/2564/%login%"},
    };
    // Streaming the expected URL labels a failing row.
    for (const Case& c : cases)
        EXPECT_EQ(BuildURL(c.profile, c.address, c.login, c.directory, c.url), c.expected) << c.expected;
    // The name check ignores letter case but needs the whole name: a trailing digit fails it.
    EXPECT_TRUE(IsGeoCitiesName("GEOCITIES"));
    EXPECT_FALSE(IsGeoCitiesName("GeoCities2"));
}

TEST(ServerWizardRules, AddACommonServerWithoutTheAdvancedPage)
{
    const TISPProfileList profiles = Profiles();
    ServerWizardRules r({Server("a")}, profiles);
    EXPECT_EQ(r.IspEntries("Common"), (std::vector<std::string>{"Common", "Example", "Open ISP", "GeoCities"}));
    // The default mode is add, so the first Next leaves the welcome page for the ISP page.
    r.Next(); // add mode
    EXPECT_EQ(r.Page, ServerWizardPage::Isp);
    EXPECT_TRUE(r.Controls.backEnabled);
    // With the leading entry still chosen, Next goes straight to Details, where Finish replaces
    // Next; the Advanced page is never opened.
    r.Next();
    EXPECT_EQ(r.Page, ServerWizardPage::Details);
    EXPECT_TRUE(r.Controls.finishVisible);
    EXPECT_FALSE(r.Controls.nextVisible);
    r.EditBox(WizardBox::Name, "Mine");
    r.EditBox(WizardBox::Address, "ftp.mine.test");
    r.EditBox(WizardBox::Login, "me");
    r.EditBox(WizardBox::Password, "secret");
    r.FinishAdd();
    r.FinishAdd(); // Finish again after a Cancel adds nothing more
    ASSERT_EQ(Names(r.Working), (std::vector<std::string>{"a", "Mine"}));
    const tWWWServerType& added = r.Working[1];
    // Fields never typed get defaults at finish: the directory "public_html", and a URL built as
    // BuildURL builds it with no profile, from the typed address and login.
    EXPECT_EQ(added.Directory, "public_html");
    EXPECT_EQ(added.URL, "http://ftp.mine.test/~me/");
    EXPECT_FALSE(added.FlatDir);
    EXPECT_EQ(added.Password, "secret");
    // An added server counts as a change, so closing asks to save.
    EXPECT_TRUE(r.AskForSave());
}

TEST(ServerWizardRules, ProfilePagesAndTheAdvancedPage)
{
    const TISPProfileList profiles = Profiles();
    ServerWizardRules r({}, profiles);
    r.Next();
    // On the ISP page Advanced() refuses with a nonzero code; 0 is what it returns when it opens
    // the Advanced page, as further down.
    EXPECT_EQ(r.Advanced(), 620);
    r.ChooseIsp(2); // "Open ISP": no login
    EXPECT_FALSE(r.Controls.advancedEnabled);
    r.Next();
    // Choosing a profile fills the name and address from it and makes the address read-only; a
    // profile without login also disables the login box.
    EXPECT_EQ(r.Boxes.name, "Open ISP");
    EXPECT_EQ(r.Boxes.address, "ftp.open.test");
    EXPECT_TRUE(r.Controls.addressReadOnly);
    EXPECT_FALSE(r.Controls.loginEnabled);
    EXPECT_EQ(r.Advanced(), 622); // the login box is still checked

    ServerWizardRules p({}, profiles);
    p.Next();
    p.ChooseIsp(1); // "Example"
    p.Next();
    p.EditBox(WizardBox::Login, "joe");
    // With a login-enabled profile and a login typed, Advanced() succeeds. It fills Directory and
    // URL from the profile, with the login already put into %LOGIN%.
    EXPECT_EQ(p.Advanced(), 0);
    EXPECT_EQ(p.Page, ServerWizardPage::Advanced);
    EXPECT_FALSE(p.Controls.advancedEnabled);
    EXPECT_EQ(p.Boxes.directory, "htdocs");
    EXPECT_EQ(p.Boxes.url, "http://example.net/~joe/");
    EXPECT_FALSE(p.Boxes.flat); // the provider lets members create folders
    // Back from Advanced returns to Details. FinishAdd from there keeps the profile's values and
    // stores the profile's name in ISP.
    p.Back();
    EXPECT_EQ(p.Page, ServerWizardPage::Details);
    p.FinishAdd();
    ASSERT_EQ(p.Working.size(), 1u);
    EXPECT_EQ(p.Working[0].ISP, "Example");
    EXPECT_EQ(p.Working[0].Directory, "htdocs");
    EXPECT_EQ(p.Working[0].URL, "http://example.net/~joe/");
}

TEST(ServerWizardRules, GeoCities)
{
    const TISPProfileList profiles = Profiles();
    ServerWizardRules r({}, profiles);
    r.Next();
    // Entry 3 is the geo profile, whose Details page relabels the Directory and URL boxes.
    r.ChooseIsp(3);
    r.Next();
    EXPECT_TRUE(r.Controls.geoCitiesLabels);
    r.EditBox(WizardBox::Login, "member");
    ASSERT_EQ(r.Advanced(), 0);
    // Here the two boxes hold the neighbourhood and the number rather than a directory and URL.
    // FinishAdd moves them into ExtendedA and ExtendedB, keeps the profile's directory and builds
    // the URL from them.
    r.EditBox(WizardBox::Directory, "SoHo/Studios");
    r.EditBox(WizardBox::URL, "2564");
    r.FinishAdd();
    ASSERT_EQ(r.Working.size(), 1u);
    const tWWWServerType& s = r.Working[0];
    EXPECT_EQ(s.Directory, "/members");
    EXPECT_EQ(s.ExtendedA, "SoHo/Studios");
    EXPECT_EQ(s.ExtendedB, "2564");
    EXPECT_EQ(s.URL, "http://www.geocities.test/SoHo/Studios/2564/%login%");
    // Unlike the record added under the Example profile, this one is stored with FlatDir set.
    EXPECT_TRUE(s.FlatDir);
}

TEST(ServerWizardRules, ModifyMoveAndDelete)
{
    const TISPProfileList profiles = Profiles();
    ServerWizardRules r({Server("a"), Server("b", "Example"), Server("c")}, profiles);
    // SetMode before the first Next sends Next to the server list instead of the ISP page.
    r.SetMode(ServerWizardMode::Modify);
    r.Next();
    EXPECT_EQ(r.Page, ServerWizardPage::ServerList);
    EXPECT_TRUE(r.Controls.lblModDesc);
    EXPECT_FALSE(r.Controls.deleteVisible);

    // Moves at either end of the list are no-ops and must leave ListChanged false.
    r.SelectServer(0);
    r.MoveUp(); // first: nothing
    EXPECT_FALSE(r.ListChanged);
    r.SelectServer(2);
    r.MoveDown(); // last: nothing
    EXPECT_FALSE(r.ListChanged);
    // Selecting loads the record into the boxes and maps its ISP name "Example" to entry 1.
    r.SelectServer(1);
    EXPECT_EQ(r.Boxes.name, "b");
    EXPECT_EQ(r.IspEntry, 1);
    // MoveUp swaps with the record above, and the selection follows the record to index 0.
    r.MoveUp();
    EXPECT_EQ(Names(r.Working), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(r.ListSelection, 0);
    EXPECT_TRUE(r.ListChanged);

    r.Next(); // to the ISP page with the server's profile chosen
    EXPECT_EQ(r.Page, ServerWizardPage::Isp);
    r.Next();
    r.EditBox(WizardBox::Password, "new");
    EXPECT_EQ(r.Working[0].Password, "new") << "edits reach the moved record";

    ServerWizardRules d({Server("only")}, profiles);
    // In Delete mode the server list page already offers Finish.
    d.SetMode(ServerWizardMode::Delete);
    d.Next();
    EXPECT_TRUE(d.Controls.finishVisible);
    d.SelectServer(0);
    // Deleting the only record empties the list and resets the boxes, including the directory, to
    // their defaults.
    d.Delete();
    EXPECT_TRUE(d.Working.empty());
    EXPECT_TRUE(d.ListChanged);
    EXPECT_EQ(d.Boxes.directory, "public_html");
    // With no record left, Back returns to the welcome page, where Back is disabled.
    d.Back();
    EXPECT_EQ(d.Page, ServerWizardPage::Welcome);
    EXPECT_FALSE(d.Controls.backEnabled);
}

TEST(ServerWizardRules, GeoCitiesNeighbourhoodAloneIsAChange)
{
    const TISPProfileList profiles = Profiles();
    tWWWServerType geo = Server("geo", "GeoCities");
    geo.ExtendedA = "SoHo";
    ServerWizardRules r({geo}, profiles);
    r.SetMode(ServerWizardMode::Modify);
    r.Next();
    r.SelectServer(0);
    // Selecting a record is not itself a change.
    EXPECT_FALSE(r.ListChanged);
    r.Next();
    // The stored ISP name maps to entry 3, the geo profile.
    EXPECT_EQ(r.IspEntry, 3);
    r.Next();
    r.EditBox(WizardBox::Login, "member");
    ASSERT_EQ(r.Advanced(), 0);
    // Under the geo profile the Directory box edits ExtendedA, and that alone makes the list count
    // as changed.
    r.EditBox(WizardBox::Directory, "Area51");
    EXPECT_EQ(r.Working[0].ExtendedA, "Area51");
    EXPECT_TRUE(r.AskForSave());
}

TEST(ServerWizardRules, ConnectionTypeAndTrust)
{
    const TISPProfileList profiles = Profiles();
    tWWWServerType old = Server("old"); // stored before there were connection types
    tWWWServerType trusted = Server("trusted");
    trusted.Protocol = "sftp";
    trusted.Fingerprint = "SHA256:abc";
    ServerWizardRules r({old, trusted}, profiles);

    // A new server finds its type itself.
    r.Next();
    r.Next();
    // A new record starts as Automatic, stored as the protocol "auto", with no trusted key.
    EXPECT_EQ(r.Boxes.connection, ConnectionType::Automatic);
    EXPECT_EQ(r.Current().Protocol, "auto");
    EXPECT_FALSE(r.HasTrust());

    // A stored server shows its own type; one without a type is plain FTP, and looking at it
    // changes nothing.
    ServerWizardRules m({old, trusted}, profiles);
    m.SetMode(ServerWizardMode::Modify);
    m.Next();
    m.SelectServer(0);
    // An empty Protocol shows as Plain. Choosing Plain again leaves it empty, so merely viewing an
    // old record never counts as an edit.
    EXPECT_EQ(m.Boxes.connection, ConnectionType::Plain);
    m.EditConnection(ConnectionType::Plain);
    EXPECT_EQ(m.Working[0].Protocol, "") << "the same type again writes nothing";
    EXPECT_FALSE(m.ListChanged);
    m.SelectServer(1);
    // The sftp record shows its type and trusted key.
    EXPECT_EQ(m.Boxes.connection, ConnectionType::Sftp);
    EXPECT_EQ(m.Boxes.fingerprint, "SHA256:abc");
    EXPECT_TRUE(m.HasTrust());

    // Each row edits the trusted record in fresh rules. Removing the trust, choosing another type
    // (Tls is stored as "ftps") or entering another address drops the fingerprint. Retyping the
    // same address or changing the password keeps it. Every row marks the list changed.
    struct Case {
        const char* what;
        std::function<void(ServerWizardRules&)> edit;
        std::string protocol, fingerprint;
    } cases[] = {
        {"remove the trust", [](ServerWizardRules& w) { w.RemoveTrust(); }, "sftp", ""},
        {"another type", [](ServerWizardRules& w) { w.EditConnection(ConnectionType::Tls); }, "ftps", ""},
        {"another address", [](ServerWizardRules& w) { w.EditBox(WizardBox::Address, "ftp.other.test"); }, "sftp", ""},
        {"the same address", [](ServerWizardRules& w) { w.EditBox(WizardBox::Address, "ftp.trusted.test"); }, "sftp",
         "SHA256:abc"},
        {"a password", [](ServerWizardRules& w) { w.EditBox(WizardBox::Password, "new"); }, "sftp", "SHA256:abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerWizardRules w({old, trusted}, profiles);
        w.SetMode(ServerWizardMode::Modify);
        w.Next();
        w.SelectServer(1);
        c.edit(w);
        EXPECT_EQ(w.Working[1].Protocol, c.protocol);
        EXPECT_EQ(w.Working[1].Fingerprint, c.fingerprint);
        EXPECT_EQ(w.Boxes.fingerprint, c.fingerprint);
        EXPECT_TRUE(w.ListChanged) << "Finish asks to save";
    }

    // What a test of the connection settled comes back into the record being edited.
    tWWWServerType tested = r.ServerToTest();
    tested.Protocol = "ftps";
    tested.Fingerprint = "SHA256:new";
    r.LearnFromTest(tested);
    EXPECT_EQ(r.Boxes.connection, ConnectionType::Tls);
    EXPECT_EQ(r.Current().Protocol, "ftps");
    EXPECT_EQ(r.Current().Fingerprint, "SHA256:new");
}

// The user's edits reach the settings file, or the user hears that they could not: a list that
// is not written would be gone at the next start.
TEST(ServerWizardRules, ASettingsFileThatCannotBeWrittenIsReported)
{
    // TempSettings gives the test its own settings file, which reg writes to.
    TempSettings settings;
    TVantorReg reg;
    const TISPProfileList profiles = Profiles();
    // serverList is both the starting list and the list WriteServerInfo updates.
    TServerList serverList;
    ServerWizardRules rules(serverList, profiles);
    ScriptedDialogs dialogs;
    rules.Working.push_back(Server("Home"));
    // A write that succeeds shows no message, and the entry reads back from the settings.
    rules.WriteServerInfo(serverList, reg, dialogs);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(ReadServerEntry(reg, "Home").Address, "ftp.Home.test");

    // The settings file's folder turns into a file: nothing can be written below it.
    const std::filesystem::path folder = std::filesystem::path(reg.SettingsFile()).parent_path();
    std::filesystem::remove_all(folder);
    std::ofstream(folder.string()) << "not a folder";
    rules.Working.push_back(Server("Work"));
    // Working was changed directly, bypassing the methods that set ListChanged, so it is set by
    // hand.
    rules.ListChanged = true;
    rules.WriteServerInfo(serverList, reg, dialogs);
    // The failed write yields exactly one warning: the LoadStr(6201) text, the settings file's
    // path, and a line on how long the changes last.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageRequest& shown = dialogs.messages[0];
    EXPECT_EQ(shown.icon, MessageIcon::Warning);
    EXPECT_EQ(shown.text, LoadStr(6201) + "\n" + reg.SettingsFile() +
                              "\nYour changes to the WWW server list last only until Vantor Express is closed.");
    EXPECT_EQ(Names(serverList), (std::vector<std::string>{"Home", "Work"})) << "kept for this run";
    // ListChanged is cleared even though the write failed.
    EXPECT_FALSE(rules.ListChanged);
}
