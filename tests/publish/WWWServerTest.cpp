#include "publish/WWWServer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

using namespace vantor;
namespace fs = std::filesystem;

namespace {

tWWWServerType server(std::string name, std::string address = "ftp.example", std::string password = "secret")
{
    tWWWServerType s;
    s.Name = std::move(name);
    s.Address = std::move(address);
    s.Directory = "public_html";
    s.UserName = "joe";
    s.Password = std::move(password);
    s.URL = "http://www.example/~joe/";
    return s;
}

std::vector<std::string> namesOf(const TServerList& list)
{
    std::vector<std::string> names;
    for (const auto& s : list) names.push_back(s.Name);
    return names;
}

class ServerStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TVantorReg reg{dir.path().toStdString() + "/Marlow/Vantor Express.reg"};
    std::string serversFolder = dir.path().toStdString() + "/servers";

    TServerList load()
    {
        TServerList list;
        TISPProfileList profiles;
        LoadServerList(reg, serversFolder, list, profiles);
        return list;
    }
    void setLastServer(const char* name)
    {
        ASSERT_TRUE(reg.OpenProductSubKey(kWWWServersKey, true));
        ASSERT_TRUE(reg.WriteString(kLastServerValue, name));
    }
    std::string lastServer()
    {
        return reg.OpenProductSubKey(kWWWServersKey, false) ? reg.ReadString(kLastServerValue) : "(no key)";
    }
};

} // namespace

TEST(Passwords, ScrambledAsDecimalBytesJoinedByCommas)
{
    // "a" ^ "K" = 0x2A; "K" ^ "K" = 0 is written as "0". A one-byte password ends in a comma,
    // or it would read back as the number's digits.
    EXPECT_EQ(ScramblePassword("ab", ScrambleMode::ENC), "42,7");
    EXPECT_EQ(ScramblePassword("Ke", ScrambleMode::ENC), "0,0");
    EXPECT_EQ(ScramblePassword("K", ScrambleMode::ENC), "0,");
    EXPECT_EQ(ScramblePassword("0,", ScrambleMode::DEC), "K");
    EXPECT_EQ(ScramblePassword("42", ScrambleMode::DEC), "42");
    EXPECT_EQ(ScramblePassword("", ScrambleMode::ENC), "");
    EXPECT_EQ(ScramblePassword("", ScrambleMode::DEC), "");

    struct { const char* plain; } cases[] = {
        {"secret"}, {"Keep pages tidy now"}, {"Keep pages tidy now, and again"}, {"x"}, {"\xE9t\xE9 caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        std::string stored = ScramblePassword(c.plain, ScrambleMode::ENC);
        EXPECT_EQ(stored.find(' '), std::string::npos);
        EXPECT_EQ(ScramblePassword(stored, ScrambleMode::DEC), c.plain);
    }
    // The key repeats after 19 bytes: byte 20 is combined with "K" again.
    EXPECT_EQ(XorWithKey(std::string(20, 'K')).substr(19), std::string(1, '\0'));
    EXPECT_EQ(XorWithKey(XorWithKey("any text at all, longer than the key")), "any text at all, longer than the key");

    // Stored texts that were not scrambled by the program are used as they stand.
    EXPECT_EQ(ScramblePassword("typedbyhand", ScrambleMode::DEC), "typedbyhand");
    EXPECT_EQ(ScramblePassword("a,b", ScrambleMode::DEC), "a,b");
    EXPECT_EQ(ScramblePassword("1,,2", ScrambleMode::DEC), "1,,2");
    EXPECT_EQ(ScramblePassword(",", ScrambleMode::DEC), ",");
    EXPECT_EQ(ScramblePassword("1,2,,", ScrambleMode::DEC), "1,2,,");
    EXPECT_EQ(ScramblePassword("300,1", ScrambleMode::DEC), "300,1");
    EXPECT_EQ(ScramblePassword(" 42, 0 ", ScrambleMode::DEC), "ae");
}

TEST_F(ServerStoreTest, SavedListLoadsBackInItsOrderWithEveryField)
{
    tWWWServerType b = server("B", "ftp.b.example", "");
    b.ISP = "Lakeside Internet";
    b.FlatDir = true;
    b.ExtendedA = "Heartland";
    b.ExtendedB = "1234";
    b.ExtendedE = "kept";
    tWWWServerType a = server("A", "ftp.a.example", "Kx");
    tWWWServerType c = server("C");
    c.Protocol = "sftp";
    c.Fingerprint = "SHA256:" + std::string(43, 'A');
    ASSERT_TRUE(SaveServerList(reg, {b, a, c}));

    TServerList loaded = load();
    ASSERT_EQ(namesOf(loaded), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(loaded[0], b);
    EXPECT_EQ(loaded[1], a);
    EXPECT_EQ(loaded[2], c);

    // How it is stored: password scrambled ("0" for the byte equal to the key's), empty password
    // empty, FlatDir an integer, ISP always, Extended values only when not empty.
    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers\\A", false));
    EXPECT_EQ(reg.ReadString("Password"), ScramblePassword("Kx", ScrambleMode::ENC));
    EXPECT_EQ(reg.ReadString("Password").substr(0, 2), "0,");
    EXPECT_EQ(reg.GetDataType("FlatDir"), RegistryValueKind::Integer);
    EXPECT_EQ(reg.ReadInteger("FlatDir"), 0);
    EXPECT_TRUE(reg.ValueExists("ISP"));
    EXPECT_FALSE(reg.ValueExists("ExtendedA"));
    EXPECT_EQ(reg.GetValueNames(),
              (std::vector<std::string>{"Address", "Directory", "UserName", "Password", "URL", "ISP", "FlatDir"}));
    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers\\B", false));
    EXPECT_EQ(reg.ReadString("Password"), "");
    EXPECT_EQ(reg.ReadInteger("FlatDir"), 1);
    EXPECT_TRUE(reg.ValueExists("ExtendedE"));
    EXPECT_FALSE(reg.ValueExists("ExtendedC"));
    // The connection type and the trusted key are extra values after the others, which keep
    // their names and kinds, so that a reader that knows nothing of them reads the rest; a
    // server without a type is plain FTP, as every server was before there were types.
    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers\\C", false));
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Address", "Directory", "UserName", "Password", "URL",
                                                             "ISP", "FlatDir", "Protocol", "Fingerprint"}));
    EXPECT_EQ(reg.GetDataType("Protocol"), RegistryValueKind::Text);
    EXPECT_EQ(ServerConnectionType(loaded[2]), ConnectionType::Sftp);
    EXPECT_EQ(ServerConnectionType(loaded[1]), ConnectionType::Plain);
}

TEST_F(ServerStoreTest, GitServersKeepAddressAndPasswordEmptyForOlderReaders)
{
    tWWWServerType git;
    git.Name = "Pages";
    git.Protocol = "git";
    git.Repository = "https://codeberg.org/ann/pages.git";
    git.Branch = "main";
    git.UserName = "ann";
    git.Token = "tok_secret";
    git.Directory = "site";
    git.URL = "https://ann.codeberg.page/";
    git.FlatDir = true;
    tWWWServerType ssh = git;
    ssh.Name = "Pages over SSH";
    ssh.Repository = "git@codeberg.org:ann/pages.git";
    ssh.Token.clear();
    ssh.SshKey = "/home/ann/.ssh/id_ed25519";
    ssh.Fingerprint = "SHA256:" + std::string(43, 'B');
    ssh.AllowPlainHttp = true;
    ASSERT_TRUE(SaveServerList(reg, {git, ssh}));
    const TServerList loaded = load();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], git);
    EXPECT_EQ(loaded[1], ssh);
    EXPECT_TRUE(IsGitServer(loaded[0]));

    // What a reader that knows nothing of git finds: a plain FTP server without an address or
    // password, so it sends nothing; the token is scrambled as passwords are.
    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers\\Pages", false));
    for (const char* value : {"Address", "Directory", "UserName", "Password", "URL"}) EXPECT_EQ(reg.ReadString(value), "") << value;
    EXPECT_EQ(reg.ReadString("Token"), ScramblePassword("tok_secret", ScrambleMode::ENC));
    EXPECT_EQ(reg.ReadString("Repository"), git.Repository);
    EXPECT_EQ(reg.ReadString("GitLogin"), "ann");
    EXPECT_EQ(reg.ReadString("GitFolder"), "site");
    EXPECT_EQ(reg.ReadString("WebAddress"), git.URL);
    EXPECT_FALSE(reg.ValueExists("AllowPlainHttp"));
}

TEST_F(ServerStoreTest, RewriteDropsEmptyNamesCollapsesDuplicatesAndKeepsLastServer)
{
    tWWWServerType old = server("Home");
    old.ExtendedC = "from an earlier save";
    ASSERT_TRUE(SaveServerList(reg, {old, server("Gone")}));
    setLastServer("Home");

    tWWWServerType first = server("Home", "ftp.first.example");
    tWWWServerType second = server("Home", "ftp.second.example");
    ASSERT_TRUE(SaveServerList(reg, {first, server(""), second, server("Work")}));

    TServerList loaded = load();
    ASSERT_EQ(namesOf(loaded), (std::vector<std::string>{"Home", "Work"}));
    EXPECT_EQ(loaded[0].Address, "ftp.second.example"); // the later record's values
    EXPECT_EQ(loaded[0].ExtendedC, "");                  // the old key was rewritten
    EXPECT_EQ(lastServer(), "Home");

    ASSERT_TRUE(SaveServerList(reg, {}));
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(lastServer(), "Home"); // an empty "WWWServers" still holds it
    EXPECT_TRUE(reg.GetKeyNames().empty());
}

TEST_F(ServerStoreTest, MissingKeysAndValuesReadEmpty)
{
    EXPECT_TRUE(ServerKeyNames(reg).empty());
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(ReadServerEntry(reg, "Nobody"), tWWWServerType{});
    EXPECT_EQ(ReadServerEntry(reg, ""), tWWWServerType{});

    ASSERT_TRUE(reg.OpenProductSubKey("WWWServers\\Bare", true));
    ASSERT_TRUE(reg.WriteString("Password", "plain")); // typed into the store by hand
    ASSERT_TRUE(reg.WriteInteger("FlatDir", 5));
    tWWWServerType bare = ReadServerEntry(reg, "bare");
    EXPECT_EQ(bare.Name, "bare");
    EXPECT_EQ(bare.Address, "");
    EXPECT_EQ(bare.Password, "plain");
    EXPECT_TRUE(bare.FlatDir); // any value but 0
}

TEST_F(ServerStoreTest, IspProfilesOfTheServersFolder)
{
    fs::create_directories(serversFolder + "/folder.inf");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(serversFolder + "/" + name, std::ios::binary) << text;
    };
    write("a.inf", "[Server Options]\r\nCreateDir=1\r\nLogin=0\r\n[Server Details]\r\nName=Alpha\r\n"
                   "Address=ftp.alpha.example\r\nDirectory=www\r\nURL=http://alpha.example/%login%/\r\n");
    write("b.INF", "[Server Details]\nName=Beta\n");                          // no "Server Options"
    write("c.inf", "[Server Options]\nCreateDir=1\n[Server Details]\nAddress=x\n"); // no Name
    write("d.inf", "[Server Details]\nName=Alpha\nAddress=ftp.later.example\n[Server Options]\nLogin=maybe\n");
    write("notes.txt", "[Server Details]\nName=Not a profile\n");
    write("e.inf", std::string("\x00\xFF[\x01=\n", 6));

    TServerList list;
    TISPProfileList profiles;
    LoadServerList(reg, serversFolder, list, profiles);
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0], (ISPDetails{true, false, "Alpha", "ftp.alpha.example", "www", "http://alpha.example/%login%/"}));
    EXPECT_EQ(profiles[1], (ISPDetails{false, true, "Beta", "", "", ""}));
    EXPECT_EQ(profiles[2].Address, "ftp.later.example");
    EXPECT_TRUE(profiles[2].Login); // not a number: the default

    EXPECT_EQ(FindISPProfile(profiles, "Alpha"), 2); // the later of two
    EXPECT_EQ(FindISPProfile(profiles, "beta"), -1);  // letter case counts
    EXPECT_EQ(FindISPProfile(profiles, "Beta"), 1);
    EXPECT_TRUE(LoadISPProfiles(serversFolder + "/missing").empty());
}

TEST(IspProfiles, ShippedProfilesAllRead)
{
    const std::string shipped = std::string(VANTOR_SOURCE_DIR) + "/resources/programfolder/servers";
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(shipped)) files += entry.path().extension() == ".inf";
    TISPProfileList profiles = LoadISPProfiles(shipped);
    EXPECT_EQ(profiles.size(), files); // every shipped profile has its Name
    for (const ISPDetails& p : profiles) EXPECT_FALSE(p.Address.empty()) << p.Name;
}
