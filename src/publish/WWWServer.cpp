/*
 * Stores the server list in the settings, one key per server below kWWWServersKey, and loads the
 * ISP profiles from ".inf" files. Passwords and git tokens are XORed with a fixed key and written
 * as comma-separated decimal byte values. Reading turns such a list back, and any other text is
 * used as it stands. A git server leaves the common address, folder and login values empty and
 * writes its own names. The Store functions at the end update single values of a stored server,
 * the ones an upload learnt and reported through TrustChanged.
 */
#include "publish/WWWServer.h"

#include "publish/IniFile.h"
#include "core/Strings.h"
#include "core/Paths.h"

#include <algorithm>
#include <array>
#include <optional>
#include <filesystem>
#include <system_error>

namespace vantor {

namespace {

// XORed over the text from its first byte, repeating from its start when the text is longer.
constexpr std::string_view PasswordKey = "Keep pages tidy now";

// Setting names whose order must match extendedFields: the i-th name reads and writes the i-th
// field.
constexpr std::string_view kExtendedNames[] = {"ExtendedA", "ExtendedB", "ExtendedC", "ExtendedD", "ExtendedE"};

// The fields ExtendedA..ExtendedE, in the order of kExtendedNames.
template <class Server>
auto extendedFields(Server& server)
{
    // A template, so the same list serves a const server when writing and a modifiable one when
    // reading.
    return std::array{&server.ExtendedA, &server.ExtendedB, &server.ExtendedC, &server.ExtendedD, &server.ExtendedE};
}

// One piece of a scrambled password: a byte value in decimal.
std::optional<unsigned char> byteValue(std::string_view piece)
{
    // Spaces on both sides are trimmed; then 1 to 3 digits up to 255 are accepted. " 42 " gives
    // 42, while "256", "0042", "4x" and an all-space piece give nothing.
    std::size_t i = piece.find_first_not_of(' ');
    std::size_t j = piece.find_last_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    piece = piece.substr(i, j - i + 1);
    if (piece.size() > 3) return std::nullopt;
    unsigned value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<unsigned char>(value);
}

// The values of a git server, which an older program does not know.
void writeGitValues(TVantorReg& reg, const tWWWServerType& server)
{
    // The login, folder and web address go into the common fields UserName, Directory and URL,
    // under names of their own.
    reg.WriteString("Repository", server.Repository);
    reg.WriteString("Branch", server.Branch);
    reg.WriteString("GitLogin", server.UserName);
    reg.WriteString("Token", ScramblePassword(server.Token, ScrambleMode::ENC));
    reg.WriteString("SshKey", server.SshKey);
    reg.WriteString("GitFolder", server.Directory);
    reg.WriteString("WebAddress", server.URL);
    // Written only when true, so readGitValues reads a missing value as false.
    if (server.AllowPlainHttp) reg.WriteInteger("AllowPlainHttp", 1);
}

void readGitValues(TVantorReg& reg, tWWWServerType& server)
{
    server.Repository = reg.ReadString("Repository");
    server.Branch = reg.ReadString("Branch");
    server.UserName = reg.ReadString("GitLogin");
    server.Token = ScramblePassword(reg.ReadString("Token"), ScrambleMode::DEC);
    server.SshKey = reg.ReadString("SshKey");
    server.Directory = reg.ReadString("GitFolder");
    server.URL = reg.ReadString("WebAddress");
    server.AllowPlainHttp = reg.ValueExists("AllowPlainHttp") && reg.ReadInteger("AllowPlainHttp") != 0;
}

// ISP and FlatDir are always written. The extended fields, Protocol, Fingerprint and Certificate
// are written only when not empty, so a missing value reads back as the type's default.
void writeServer(TVantorReg& reg, const tWWWServerType& server)
{
    // A git server leaves the values every program reads empty: an older one then finds no
    // address and sends nothing.
    const bool git = IsGitServer(server);
    reg.WriteString("Address", git ? std::string() : server.Address);
    reg.WriteString("Directory", git ? std::string() : server.Directory);
    reg.WriteString("UserName", git ? std::string() : server.UserName);
    reg.WriteString("Password", git ? std::string() : ScramblePassword(server.Password, ScrambleMode::ENC));
    reg.WriteString("URL", git ? std::string() : server.URL);
    reg.WriteString("ISP", server.ISP);
    reg.WriteInteger("FlatDir", server.FlatDir ? 1 : 0);
    const auto fields = extendedFields(server);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i]->empty()) reg.WriteString(kExtendedNames[i], *fields[i]);
    if (!server.Protocol.empty()) reg.WriteString("Protocol", server.Protocol);
    if (!server.Fingerprint.empty()) reg.WriteString("Fingerprint", server.Fingerprint);
    if (!server.Certificate.empty()) reg.WriteString("Certificate", server.Certificate);
    if (git) writeGitValues(reg, server);
}

} // namespace

// ---- passwords -------------------------------------------------------------------------------

std::string XorWithKey(std::string_view text)
{
    // Applying it twice gives the text back, so the same call serves both ways. Its output can
    // hold any byte, which is why ScramblePassword writes numbers and not the bytes.
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = char(out[i] ^ PasswordKey[i % PasswordKey.size()]);
    return out;
}

std::string ScramblePassword(std::string_view text, ScrambleMode mode)
{
    // Each scrambled byte becomes its decimal value, joined by commas: a two-byte password gives
    // two numbers with one comma, and an empty one gives an empty text.
    if (mode == ScrambleMode::ENC) {
        std::string out;
        for (char c : XorWithKey(text)) {
            if (!out.empty()) out += ',';
            out += std::to_string(static_cast<unsigned char>(c));
        }
        // A text without a comma reads back as it stands, so a one-byte password ends in a
        // comma to be known as scrambled.
        if (text.size() == 1) out += ',';
        return out;
    }
    // A text with no comma is returned unchanged, as is one with any piece that is not a byte
    // value.
    if (text.find(',') == std::string_view::npos) return std::string(text);
    // A text that is not a list of byte values was not scrambled by us: it is used as it stands.
    const std::string_view stored = text;
    // Only the single trailing comma that ENC adds for a one-byte password is removed.
    if (text.size() > 1 && text.back() == ',') text.remove_suffix(1);
    std::string bytes;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::optional<unsigned char> value = byteValue(piece);
        if (!value) return std::string(stored);
        bytes += char(*value);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return XorWithKey(bytes);
}

// ---- the server list in the settings ---------------------------------------------------------

std::vector<std::string> ServerKeyNames(TVantorReg& reg)
{
    // A missing server key gives an empty list.
    if (!reg.OpenProductSubKey(kWWWServersKey, false)) return {};
    return reg.GetKeyNames();
}

tWWWServerType ReadServerEntry(TVantorReg& reg, std::string_view name)
{
    tWWWServerType server;
    // An empty name or a missing key gives a default server whose Name is empty.
    if (name.empty() || !reg.OpenProductSubKey(kWWWServersKey, false) || !reg.OpenKey(name, false)) return server;
    server.Name = std::string(name);
    server.Address = reg.ReadString("Address");
    server.Directory = reg.ReadString("Directory");
    server.UserName = reg.ReadString("UserName");
    server.Password = ScramblePassword(reg.ReadString("Password"), ScrambleMode::DEC);
    server.URL = reg.ReadString("URL");
    // Optional values overwrite the defaults only when present, so an entry written without them
    // keeps the type's defaults.
    if (reg.ValueExists("FlatDir")) server.FlatDir = reg.ReadInteger("FlatDir") != 0;
    if (reg.ValueExists("ISP")) server.ISP = reg.ReadString("ISP");
    const auto fields = extendedFields(server);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (reg.ValueExists(kExtendedNames[i])) *fields[i] = reg.ReadString(kExtendedNames[i]);
    if (reg.ValueExists("Protocol")) server.Protocol = reg.ReadString("Protocol");
    if (reg.ValueExists("Fingerprint")) server.Fingerprint = reg.ReadString("Fingerprint");
    if (reg.ValueExists("Certificate")) server.Certificate = reg.ReadString("Certificate");
    // Read last, so a git server's own login, folder and web address replace the empty common
    // ones.
    if (IsGitServer(server)) readGitValues(reg, server);
    return server;
}

ConnectionType ServerConnectionType(const tWWWServerType& server)
{
    // An empty or unknown Protocol value means plain FTP.
    return ParseConnectionType(server.Protocol).value_or(ConnectionType::Plain);
}

// The stored setting values; ConnectionTypeName gives the names shown to the user. The returns
// after each switch cover values outside the named types.
std::string ConnectionTypeValue(ConnectionType type)
{
    switch (type) {
    case ConnectionType::Automatic: return "auto";
    case ConnectionType::Sftp: return "sftp";
    case ConnectionType::Tls: return "ftps";
    case ConnectionType::Plain: return "ftp";
    case ConnectionType::Git: return "git";
    }
    return "ftp";
}

std::string ConnectionTypeName(ConnectionType type)
{
    switch (type) {
    case ConnectionType::Automatic: return "Automatic";
    case ConnectionType::Sftp: return "SFTP";
    case ConnectionType::Tls: return "FTP with TLS";
    case ConnectionType::Plain: return "Plain FTP";
    case ConnectionType::Git: return "Git";
    }
    return "Plain FTP";
}

std::optional<ConnectionType> ParseConnectionType(std::string_view value)
{
    std::string lower;
    // Only ASCII capitals are lowered, so "SFTP" and "Ftps" match while "tls" gives nothing.
    for (char c : value) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    for (ConnectionType type : {ConnectionType::Automatic, ConnectionType::Sftp, ConnectionType::Tls, ConnectionType::Plain,
                                ConnectionType::Git})
        if (lower == ConnectionTypeValue(type)) return type;
    return std::nullopt;
}

void LoadServerList(TVantorReg& reg, std::string_view serversFolder, TServerList& ServerList,
                    TISPProfileList& ISPProfileList)
{
    // The list is cleared first, so it ends up holding exactly the stored entries; ISP profiles
    // come from the folder, not the settings.
    ServerList.clear();
    reg.BeginUpdate(); // one reading of the settings file for the whole list
    for (const std::string& name : ServerKeyNames(reg)) ServerList.push_back(ReadServerEntry(reg, name));
    reg.CloseKey();
    reg.EndUpdate();
    ISPProfileList = LoadISPProfiles(serversFolder);
}

bool SaveServerList(TVantorReg& reg, const TServerList& ServerList)
{
    reg.BeginUpdate();
    std::string lastServer;
    // The last-server value is read before the whole server key is deleted, then written back
    // after the list is rewritten.
    if (reg.OpenProductSubKey(kWWWServersKey, false)) lastServer = reg.ReadString(kLastServerValue);
    if (reg.OpenProductSubKey({}, false)) reg.DeleteKey(kWWWServersKey);
    for (const tWWWServerType& server : ServerList) {
        if (server.Name.empty()) continue;
        // Servers without a name are skipped. Two servers with the same name share one key, the
        // later one's values overwriting the earlier one's.
        if (reg.OpenProductSubKey(kWWWServersKey, true) && reg.OpenKey(server.Name, true)) writeServer(reg, server);
    }
    if (reg.OpenProductSubKey(kWWWServersKey, true) && !lastServer.empty())
        reg.WriteString(kLastServerValue, lastServer);
    reg.CloseKey();
    // Success is what EndUpdate reports for the whole rewrite.
    return reg.EndUpdate();
}

// ---- ISP profiles ----------------------------------------------------------------------------

ISPDetails ReadISPProfile(const std::string& filePath)
{
    const IniFile ini = IniFile::Load(filePath);
    ISPDetails profile;
    // Missing settings default to no directory creation and to logging in.
    profile.CreateDir = ini.ReadBool("Server Options", "CreateDir", false);
    profile.Login = ini.ReadBool("Server Options", "Login", true);
    profile.Name = ini.ReadString("Server Details", "Name");
    profile.Address = ini.ReadString("Server Details", "Address");
    profile.Directory = ini.ReadString("Server Details", "Directory");
    profile.URL = ini.ReadString("Server Details", "URL");
    return profile;
}

TISPProfileList LoadISPProfiles(std::string_view serversFolder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(std::string(serversFolder)), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The ".inf" ending is matched in any letter case, and the names are sorted so the profile
        // order does not depend on the directory.
        if (name.size() >= 4 && LowerCase(name.substr(name.size() - 4)) == ".inf") names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    TISPProfileList profiles;
    for (const std::string& name : names) {
        std::string path = JoinPath(serversFolder, name);
        // Anything but a regular file is skipped, and so is a profile without a Name.
        if (!fs::is_regular_file(path, ec)) continue;
        ISPDetails profile = ReadISPProfile(path);
        if (!profile.Name.empty()) profiles.push_back(std::move(profile));
    }
    return profiles;
}

int FindISPProfile(const TISPProfileList& ISPProfileList, std::string_view name)
{
    // The loop runs to the end, so with duplicate names the last match wins; -1 when there is
    // none.
    int found = -1;
    for (std::size_t i = 0; i < ISPProfileList.size(); ++i)
        if (ISPProfileList[i].Name == name) found = int(i);
    return found;
}

} // namespace vantor

namespace vantor {

namespace {

// Opens the key of the stored server of that name, for one of its values.
bool OpenServerKey(TVantorReg& reg, std::string_view name)
{
    // Opens only an existing key and never creates one, so these functions cannot add a server.
    return !name.empty() && reg.OpenProductSubKey(kWWWServersKey, false) && reg.OpenKey(name, false);
}

// Writes one extra value of a stored server, or removes it when `value` is empty.
bool StoreExtraValue(TVantorReg& reg, std::string_view name, std::string_view valueName, std::string_view value)
{
    if (!OpenServerKey(reg, name)) return false;
    // An empty value removes the setting; a setting that was already missing counts as success.
    if (value.empty()) return !reg.ValueExists(valueName) || reg.DeleteValue(valueName);
    return reg.WriteString(valueName, value);
}

} // namespace

bool StoreServerFingerprint(TVantorReg& reg, std::string_view name, std::string_view fingerprint)
{
    return StoreExtraValue(reg, name, "Fingerprint", fingerprint);
}

bool StoreServerProtocol(TVantorReg& reg, std::string_view name, std::string_view protocol)
{
    return StoreExtraValue(reg, name, "Protocol", protocol);
}

bool StoreServerCertificate(TVantorReg& reg, std::string_view name, std::string_view certificate)
{
    return StoreExtraValue(reg, name, "Certificate", certificate);
}

bool StoreServerAllowPlainHttp(TVantorReg& reg, std::string_view name)
{
    // This only sets the permission; nothing here clears it.
    return OpenServerKey(reg, name) && reg.WriteInteger("AllowPlainHttp", 1);
}

bool StoreWhatWasLearnt(TVantorReg& reg, const tWWWServerType& server)
{
    // The fingerprint is stored for every server type. The call comes before "&& stored" in the
    // git branch, so that store runs even after a failure. In the other branch the Protocol is
    // written only when the certificate store succeeded.
    bool stored = StoreServerFingerprint(reg, server.Name, server.Fingerprint);
    if (IsGitServer(server)) {
        if (server.AllowPlainHttp) stored = StoreServerAllowPlainHttp(reg, server.Name) && stored;
    } else {
        stored = StoreServerCertificate(reg, server.Name, server.Certificate) &&
                 StoreServerProtocol(reg, server.Name, server.Protocol) && stored;
    }
    return stored;
}

} // namespace vantor
