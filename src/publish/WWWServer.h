#pragma once
// WWW server records and their storage in the settings, and the ISP profiles of "servers/*.inf".
//
// Settings layout below the program's key:
//   WWWServers                  value "LastServer": the server last chosen on the Send screen
//   WWWServers\<Name>           one key per server, in list order: "Address", "Directory",
//                               "UserName", "Password" (scrambled), "URL", "ISP" (texts),
//                               "FlatDir" (integer 1 or 0), "ExtendedA".."ExtendedE" (texts,
//                               only those that are not empty), "Protocol" ("auto", "sftp",
//                               "ftps", "ftp" or "git"; absent means plain FTP) and "Fingerprint"
//                               (the trusted certificate or host key, "SHA256:...") and
//                               "Certificate" (a trusted TLS certificate's own SHA-256
//                               fingerprint, "AB:CD:..."), each only when not empty; a store that
//                               does not know them ignores them.
//                               A git server keeps "Address", "Directory", "UserName",
//                               "Password" and "URL" empty, so that an older program reads it as
//                               plain FTP with no address and sends nothing, and holds its own
//                               values instead: "Repository", "Branch", "GitLogin", "Token"
//                               (scrambled as passwords are), "SshKey" (the key file; empty: the
//                               SSH agent), "GitFolder" (the folder in the repository),
//                               "WebAddress" and "AllowPlainHttp" (1 once the user agreed to an
//                               http:// address)

#include "core/uRegistry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct tWWWServerType {
    std::string Name;      // what the lists show and the key it is stored under; never stored empty
    std::string Address;   // FTP host
    std::string Directory; // remote folder below the login folder; empty for the login folder
    std::string UserName;
    std::string Password;  // plain in memory, scrambled in the settings
    std::string URL;       // web address of the uploaded folder
    std::string ISP;       // Name of the profile the server was set up from
    bool FlatDir = false;  // "Don't create directories."
    std::string ExtendedA; // GeoCities neighbourhood
    std::string ExtendedB; // GeoCities address number
    std::string ExtendedC; // kept, never set by the program
    std::string ExtendedD;
    std::string ExtendedE;
    std::string Protocol;    // connection type: "auto", "sftp", "ftps", "ftp"; empty: plain FTP
    std::string Fingerprint; // the trusted key, "SHA256:..."; empty: none trusted yet
    std::string Certificate; // the trusted TLS certificate's own fingerprint, "AB:CD:..."; may be empty
    // A git server ("Protocol" "git") uses UserName for its login, Directory for the folder in
    // the repository and URL for the web address, and these in place of Address and Password.
    std::string Repository; // https://..., ssh://... or user@host:path
    std::string Branch;     // the branch the host publishes
    std::string Token;      // HTTPS access token (SSH: the key's passphrase); plain in memory
    std::string SshKey;     // SSH private key file; empty: the SSH agent
    bool AllowPlainHttp = false; // the user agreed to send over an http:// address

    bool operator==(const tWWWServerType&) const = default;
};

struct ISPDetails {
    bool CreateDir = false; // [Server Options] CreateDir
    bool Login = true;      // [Server Options] Login
    std::string Name;       // [Server Details] Name; profiles without one are dropped
    std::string Address;    // [Server Details] Address
    std::string Directory;  // [Server Details] Directory
    std::string URL;        // [Server Details] URL: "%login%" (or "%neighbourhood%", "%geonumber%")

    bool operator==(const ISPDetails&) const = default;
};

using TServerList = std::vector<tWWWServerType>;

// The connection types of a server record.
enum class ConnectionType { Automatic, Sftp, Tls, Plain, Git };
// The record's type: an empty or unknown "Protocol" is plain FTP, as before there were types.
ConnectionType ServerConnectionType(const tWWWServerType& server);
// "auto", "sftp", "ftps", "ftp", "git"; and back (any letter case), nothing for another text.
std::string ConnectionTypeValue(ConnectionType type);
std::optional<ConnectionType> ParseConnectionType(std::string_view value);
// What the user sees: "Automatic", "SFTP", "FTP with TLS", "Plain FTP", "Git".
std::string ConnectionTypeName(ConnectionType type);
// Stores the trusted key of the stored server of that name (empty: the trust is removed),
// leaving its other values as they are. Returns whether it was written.
bool StoreServerFingerprint(TVantorReg& reg, std::string_view name, std::string_view fingerprint);
// Stores the trusted certificate's own fingerprint ("Certificate") the same way.
bool StoreServerCertificate(TVantorReg& reg, std::string_view name, std::string_view certificate);
// Stores the connection type ("Protocol") of the stored server of that name, the same way.
bool StoreServerProtocol(TVantorReg& reg, std::string_view name, std::string_view protocol);
// Whether the server publishes to a git repository.
inline bool IsGitServer(const tWWWServerType& server) { return ServerConnectionType(server) == ConnectionType::Git; }
// Stores that the user agreed to send to the git server's http:// address.
bool StoreServerAllowPlainHttp(TVantorReg& reg, std::string_view name);
// Keeps what an upload learnt about the stored server of that name: its trusted key, and the
// certificate and connection type over FTP, or the yes to http:// of a git server. Returns
// whether everything was written.
bool StoreWhatWasLearnt(TVantorReg& reg, const tWWWServerType& server);
using TISPProfileList = std::vector<ISPDetails>;

inline constexpr std::string_view kWWWServersKey = "WWWServers";
inline constexpr std::string_view kLastServerValue = "LastServer";

// The names of the server keys below "WWWServers" in stored order; empty without that key.
std::vector<std::string> ServerKeyNames(TVantorReg& reg);
// The stored server of that name; an empty record when the name is empty or not stored.
tWWWServerType ReadServerEntry(TVantorReg& reg, std::string_view name);
// Rebuilds the server list from the settings and the profile list from `serversFolder`.
void LoadServerList(TVantorReg& reg, std::string_view serversFolder, TServerList& ServerList,
                    TISPProfileList& ISPProfileList);
// Rewrites "WWWServers" from the list, in list order, keeping "LastServer". Records with an
// empty Name are left out; a later record of the same Name overwrites an earlier one. The whole
// rewrite is one write of the settings file. Returns whether it was written.
bool SaveServerList(TVantorReg& reg, const TServerList& ServerList);

// Profiles of the files "*.inf" (any letter case) in the folder, visited in file name order;
// profiles without a Name are dropped.
TISPProfileList LoadISPProfiles(std::string_view serversFolder);
ISPDetails ReadISPProfile(const std::string& filePath);
// The index of the last profile whose Name is exactly `name`, or -1.
int FindISPProfile(const TISPProfileList& ISPProfileList, std::string_view name);

// Passwords in the settings: the bytes combined with the key "Keep pages tidy now", written as
// decimal byte values joined by commas ("" for the empty password; a one-byte password is
// followed by a comma). DEC returns a text without a comma, or one that is not such a list,
// unchanged: it was typed into the settings by hand.
enum class ScrambleMode { ENC, DEC };
std::string ScramblePassword(std::string_view text, ScrambleMode mode);
std::string XorWithKey(std::string_view text);

} // namespace vantor
