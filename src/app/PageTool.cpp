/*
 * Implements the vantor-page command-line tool. parseArgs turns the arguments into one Options
 * value, and runCommand dispatches on its command. The commands load the page document, print its
 * JSON or HTML, check it, list or render files, manage the WWW server records in the settings, and
 * publish or roll back over FTP or git. A publish first builds the page HTML and prints the check
 * findings. It then either plans, or writes the page file and uploads through an UploadSession or
 * the git commands, and saves back any trust the session learnt. Everything the command prints to
 * standard output is buffered, and RunPageTool writes it in one go.
 */
#include "app/PageTool.h"

#include "app/CheckCommand.h"
#include "app/GitCommands.h"
#include "app/PictureCommand.h"

#include "document/PageDocument.h"
#include "model/Express.h"
#include "images/ImageLibrary.h"
#include "publish/LiveCheck.h"
#include "publish/ServerWizardRules.h"
#include "publish/Upload.h"
#include "publish/UploadSession.h"
#include "publish/WWWServer.h"
#include "core/Files.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/Strings.h"
#include "core/TextCodec.h"
#include "core/uRegistry.h"
#include "styles/StyleList.h"
#include "viewer/HtmlRender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QBuffer>

#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

namespace {

// Printed to standard output for --help or -h; this text is the only description of the commands
// and exit statuses, so it must match parseArgs and runCommand.
const char* const kUsage =
    "Usage: vantor-page COMMAND FILE [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  html DOC      Print the page's HTML as the View screen makes it: the blocks, then the\n"
    "                BODY tag of the style the document names (from the program folder's\n"
    "                \"Styles.data\"), and the logo at the foot unless --no-logo is given.\n"
    "                The page is phone-friendly, in the page language, as the settings say;\n"
    "                --classic gives the classic page whatever the settings say.\n"
    "  check DOC [--json]\n"
    "                Check the page before it goes out: pictures without a text description,\n"
    "                links without text or with text that says nothing, headings out of order,\n"
    "                colours that are hard to read, pictures slow on phones or showing where\n"
    "                they were taken. One line a finding, or JSON with --json. Exit status 0:\n"
    "                no errors; 1: errors; 2: the page could not be read.\n"
    "  dump DOC      Print the document as JSON: version, style name, title, and every block\n"
    "                with its kind and all its fields.\n"
    "  files DOC     Print the files an upload of the document's page would send, one a line:\n"
    "                the local path, a tab, the path relative to the site folder. The page\n"
    "                is the document's HTML file in the site folder (HTMLFiles), as saved.\n"
    "  render HTML   Render an HTML file as the program's viewer shows it, into a PNG picture.\n"
    "                Needs --width N and --out FILE.png; --height H cuts the picture (default:\n"
    "                the whole page).\n"
    "  picture FILE [--keep-original]\n"
    "                Put a picture into the site folder as the Image block's file button does:\n"
    "                made ready for the web (upright, at most \"MaxPictureSize\" pixels long,\n"
    "                without location and other metadata) unless --keep-original is given or\n"
    "                the setting \"Keep my pictures exactly as they are\" is on. A different\n"
    "                picture of the same name is replaced. Prints the name relative to the site\n"
    "                folder, the width, the height, the bytes before, the bytes after and what\n"
    "                was done, separated by tabs.\n"
    "  publish DOC --server NAME [--trust-fingerprint FINGERPRINT] [--allow-plain-ftp]\n"
    "                [--make-branch] [--dry-run]\n"
    "                Write the page's HTML file into the site folder, as the View screen does,\n"
    "                print what the page check finds (on standard error; it does not stop\n"
    "                the upload), and upload it and the files it uses to the server NAME by FTP,\n"
    "                or commit them to a git server's branch and push it. Progress goes to\n"
    "                standard error; the exit status is 0 only when everything was sent.\n"
    "                A server's certificate or host key not trusted yet ends the upload before\n"
    "                the password is sent and shows its fingerprint; --trust-fingerprint with\n"
    "                that fingerprint trusts it for this server from then on (a certificate's\n"
    "                AB:CD:... pairs, with or without colons, or a host key's SHA256:...).\n"
    "                Only what changed since the last publish to that server is sent, pictures\n"
    "                first and the page last, each under a temporary name renamed into place;\n"
    "                files an earlier publish sent that no page uses any more are deleted.\n"
    "                --dry-run prints what would be sent, replaced, deleted and kept (\"send\",\n"
    "                \"replace\", \"delete\", \"keep\", a tab, the file) and changes nothing; for a\n"
    "                git server, what its commit would change (no commit, no push).\n"
    "                --allow-plain-ftp also allows a git repository's http:// address;\n"
    "                --make-branch makes a git server's branch when the repository has none\n"
    "                of that name.\n"
    "  rollback --server NAME [--trust-fingerprint FINGERPRINT]\n"
    "                Undo the last publish to the server NAME: every file it changed gets its\n"
    "                earlier bytes back and what it added is deleted (on a git server, in a new\n"
    "                commit). Again goes further back (the last five publishes are kept).\n"
    "  servers list  Print the user's WWW servers, one a line: name, address, directory, login\n"
    "                name, URL and \"flat\" or \"folders\", separated by tabs (no passwords).\n"
    "  servers add NAME --address HOST[:PORT] --user LOGIN [--directory DIR] [--url URL]\n"
    "                [--flat] [--isp PROFILE] [--protocol auto|sftp|ftps|ftp]\n"
    "  servers add NAME --protocol git --address REPOSITORY [--branch BRANCH]\n"
    "                [--directory DIR] [--url WEB] [--flat] [--key SSH-KEY-FILE] --user LOGIN\n"
    "                Add the server NAME, or replace the one of that name. The password is the\n"
    "                first line of standard input (never an argument). Without --url the address\n"
    "                is made as the server wizard makes it. --protocol chooses SFTP, FTP with\n"
    "                TLS, plain FTP (the default, as before) or auto: SFTP, then FTP with TLS,\n"
    "                then plain FTP only when publish is given --allow-plain-ftp.\n"
    "                With --protocol git the address is a git repository (https://...,\n"
    "                ssh://... or git@host:path), the first line of standard input is the access\n"
    "                token (for an SSH key: its passphrase, or an empty line), --branch the branch\n"
    "                the host publishes (default: the usual one of GitHub or Codeberg, else\n"
    "                main), --directory the folder in the repository, --url the web address\n"
    "                (default: the usual one of GitHub or Codeberg) and --key the private key\n"
    "                for an SSH address (default: the SSH agent's keys).\n"
    "  servers remove NAME\n"
    "                Remove the server NAME.\n"
    "\n"
    "Options:\n"
    "  --program-folder DIR   The program folder (default: the one the program uses: the folder of\n"
    "                         vantor-page in the build tree, else the per-user folder).\n"
    "  --logo, --no-logo      Put the program's logo at the foot of the page (default: on).\n"
    "  --page-style NAME      For html and check: the style NAME of \"Styles.data\" (\"[None]\" for\n"
    "                         none) in place of the one the document names.\n"
    "  --width N, --height H, --out FILE   For render.\n"
    "  --help                 Show this text.\n"
    "\n"
    "DOC is a page document (.wpx) or template (.wpt). A file that is not one is reported on\n"
    "standard error with exit status 1; a wrong command line gives exit status 2.\n";

// One bag for every flag of every command. parseArgs accepts any known option with any command,
// and each command reads only the fields it needs.
struct Options {
    std::string command;
    std::string file;
    std::string name; // servers add/remove
    std::string address, user, directory, url, isp, server, protocol, trustFingerprint, branch, key;
    bool flat = false;
    bool allowPlainFtp = false;
    bool keepOriginal = false;
    bool makeBranch = false;
    bool dryRun = false;
    std::string programFolder;
    bool logo = true;
    bool classic = false;
    bool json = false;
    // Disengaged when --page-style is absent, so pageStyle falls back to the style the document
    // names; an engaged "[None]" asks for no style.
    std::optional<std::string> style;
    // Zero means not given. render rejects a width below 1; a height of 0 is passed on unchanged.
    int width = 0;
    int height = 0;
    std::string out;
};

// Accepts 1 to 6 decimal digits, no sign or spaces, so the largest value, 999999, always fits an
// int. "640" builds 6, 64, 640. On a bad character the value is left partly built, and the caller
// reports an error anyway.
bool parseNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Fills `options`; returns an error text for a wrong command line.
std::string parseArgs(const std::vector<std::string>& args, Options& options)
{
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value by advancing the outer index, so that
        // value is not seen again as an option. A following word that begins with '-' is still
        // taken as the value.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        // Holds the text of --width or --height until parseNumber checks it.
        std::string number;
        if (a == "--logo") options.logo = true;
        else if (a == "--classic") options.classic = true;
        else if (a == "--json") options.json = true;
        else if (a == "--page-style") {
            // emplace makes style engaged even when the value is missing, but the error return
            // ends parsing in that case.
            if (!value(options.style.emplace())) return "--page-style needs a style's name";
        }
        else if (a == "--no-logo") options.logo = false;
        else if (a == "--program-folder") {
            if (!value(options.programFolder)) return "--program-folder needs a folder";
        } else if (a == "--out") {
            if (!value(options.out)) return "--out needs a file name";
        } else if (a == "--address" || a == "--user" || a == "--directory" || a == "--url" || a == "--isp" ||
                   a == "--server") {
            // The chained conditional picks the field to fill; anything that reaches the last arm
            // is --server.
            std::string& into = a == "--address" ? options.address
                                : a == "--user"  ? options.user
                                : a == "--directory" ? options.directory
                                : a == "--url"   ? options.url
                                : a == "--isp"   ? options.isp
                                                 : options.server;
            if (!value(into)) return a + " needs a value";
        } else if (a == "--protocol" || a == "--trust-fingerprint" || a == "--branch" || a == "--key") {
            std::string& into = a == "--protocol" ? options.protocol
                                : a == "--branch" ? options.branch
                                : a == "--key"    ? options.key
                                                  : options.trustFingerprint;
            if (!value(into)) return a + " needs a value";
        } else if (a == "--allow-plain-ftp") {
            options.allowPlainFtp = true;
        } else if (a == "--make-branch") {
            options.makeBranch = true;
        } else if (a == "--dry-run") {
            options.dryRun = true;
        } else if (a == "--flat") {
            options.flat = true;
        } else if (a == "--keep-original") {
            options.keepOriginal = true;
        } else if (a == "--password") {
            return "the password is read from standard input, never given as an argument";
        } else if (a == "--width" || a == "--height") {
            if (!value(number) || !parseNumber(number, a == "--width" ? options.width : options.height))
                return a + " needs a whole number of pixels";
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else {
            positional.push_back(a);
        }
    }
    // Options can come anywhere among the words, because they were already taken out. "servers
    // list" needs exactly two words, and "servers add NAME" and "servers remove NAME" exactly
    // three.
    if (!positional.empty() && positional[0] == "servers") {
        if (positional.size() < 2) return "servers needs list, add NAME or remove NAME";
        options.command = "servers " + positional[1];
        if (positional[1] == "list" && positional.size() == 2) return {};
        if ((positional[1] == "add" || positional[1] == "remove") && positional.size() == 3) {
            options.name = positional[2];
            return {};
        }
        return "servers needs list, add NAME or remove NAME";
    }
    // rollback is the only command without a file. Its --server requirement is checked here, while
    // publish checks its own in publishCommand.
    if (positional.size() == 1 && positional[0] == "rollback") {
        options.command = "rollback";
        return options.server.empty() ? "rollback needs --server NAME" : std::string();
    }
    // Every other command needs exactly a command word and one file, as in "html Home.wpx"; the
    // command name itself is checked later in runCommand.
    if (positional.size() != 2) return "expected a command and one file";
    options.command = positional[0];
    options.file = positional[1];
    return {};
}

QString text(const std::string& bytes) { return ToDisplayText(bytes); }

// Declared here because RunPageTool, defined outside this anonymous namespace, calls it before its
// definition.
int runCommand(const std::vector<std::string>& args, const std::string& defaultProgramFolder, std::istream& in,
               std::ostream& out, std::ostream& err);

// Writes an output file whole or not at all; an existing pipe or device (such as /dev/stdout)
// is written straight, every write checked. Returns why it failed, or nothing.
std::string WriteOutputFile(const std::string& path, std::string_view bytes)
{
    // A path that exists and is neither a regular file nor a directory (a pipe, or a device such
    // as /dev/stdout) is written in place. Every other path, missing or regular, goes through
    // WriteFileAtomically.
    struct stat st {};
    errno = 0;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // No O_CREAT or O_TRUNC flag: the target exists already and is not a regular file, so
        // nothing is made and nothing is cut.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            // An interrupted write is retried; a short write moves the pointer on and writes the
            // rest, so all bytes get out or an error is returned.
            if (n < 0 && errno == EINTR) continue;
            // A write that returns zero is a failure too, because the loop could otherwise spin
            // without progress.
            if (n <= 0) {
                const std::string why = n < 0 ? std::strerror(errno) : "nothing was written";
                ::close(fd);
                return why;
            }
            p += n;
            left -= std::size_t(n);
        }
        if (::close(fd) != 0) return std::strerror(errno);
        return {};
    }
    if (WriteFileAtomically(path, bytes)) return {};
    // When the atomic write fails without setting errno, a fixed text takes the place of strerror.
    if (errno != 0) return std::strerror(errno);
    return "the file cannot be made there";
}

const char* kindName(std::int32_t kind)
{
    // The names are indexed by the block's kind number; any number below zero or from
    // kBlockKindCount up is "Unknown".
    static const char* const names[] = {"Para", "Link", "Image", "Heading", "Email", "Line"};
    return kind >= 0 && kind < kBlockKindCount ? names[kind] : "Unknown";
}

QJsonObject blockJson(const TWebChunk& chunk)
{
    QJsonObject o;
    o["kind"] = kindName(chunk.BlockType());
    // Each record alternative writes its own fields. The final else is the line record, the one
    // alternative left after the five tested above.
    std::visit([&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, TBlockPara>) {
            o["Text"] = text(r.Text);
        } else if constexpr (std::is_same_v<R, TBlockLink>) {
            o["PreText"] = text(r.PreText);
            o["URL"] = text(r.URL);
            o["LinkText"] = text(r.LinkText);
            o["PostText"] = text(r.PostText);
        } else if constexpr (std::is_same_v<R, TBlockImage>) {
            o["FileName"] = text(r.FileName);
            o["Height"] = text(r.Height);
            o["Width"] = text(r.Width);
            o["AltText"] = text(r.AltText);
            o["LinkURL"] = text(r.LinkURL);
        } else if constexpr (std::is_same_v<R, TBlockHeading>) {
            o["Size"] = text(r.Size);
            o["Text"] = text(r.Text);
        } else if constexpr (std::is_same_v<R, TBlockEmail>) {
            o["Address"] = text(r.Address);
            o["PreText"] = text(r.PreText);
            o["LinkText"] = text(r.LinkText);
            o["PostText"] = text(r.PostText);
        } else {
            o["Width"] = text(r.Width);
            o["Thickness"] = text(r.Thickness);
        }
        // The conditions are settled at compile time: Align is written for every record but the
        // line, and Return for every record but the line and the heading, because only those
        // records are accessed for those fields.
        if constexpr (!std::is_same_v<R, TBlockLine>) o["Align"] = int(r.Align);
        if constexpr (!std::is_same_v<R, TBlockLine> && !std::is_same_v<R, TBlockHeading>)
            o["Return"] = r.Return;
    }, chunk.Record);
    return o;
}

// The document, or an error text when the file is not a page document.
std::string loadDocument(const std::string& path, LoadedDocument& doc)
{
    // The existence check comes first, so a missing file is reported as missing and not as a wrong
    // kind of document.
    if (!FileExists(path)) return path + ": no such file";
    doc = LoadPageDocument(path);
    if (!doc.result.Loaded()) return path + ": not a Vantor Express page document";
    return {};
}

int dumpCommand(const LoadedDocument& doc, std::ostream& out)
{
    QJsonObject root;
    // The minor number is padded with zeros to two digits: major 2 and minor 5 give "2.05".
    root["version"] = QStringLiteral("%1.%2").arg(doc.result.Version->Major).arg(doc.result.Version->Minor, 2, 10, QChar('0'));
    // A document without a style name gets JSON null, so the key is always present.
    root["style"] = doc.result.StyleName ? QJsonValue(text(*doc.result.StyleName)) : QJsonValue();
    root["title"] = text(doc.page.PageTitle);
    QJsonArray blocks;
    for (const auto& chunk : doc.page.PageBlocks()) blocks.append(blockJson(chunk));
    root["blocks"] = blocks;
    // "damaged" is present only when reading ended before the whole document; a complete read
    // leaves the key out.
    if (doc.result.End != DocumentReadEnd::Complete) root["damaged"] = true;
    out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    return 0;
}

// The style a page is shown with: the one `wanted` names (the document's own when not given);
// null for "[None]" or a name the list does not hold, as when the View screen loads the page.
const TStyleChunk* pageStyle(const LoadedDocument& doc, const StyleList& styles, const std::optional<std::string>& wanted)
{
    const std::optional<std::string>& name = wanted ? wanted : doc.result.StyleName;
    // FindStyleEntry counts from 1 and gives 0 for no match, so entry 3 is styles[2], while 0 (no
    // name, "[None]" or an unknown name) gives null.
    const int entry = name ? FindStyleEntry(styles, *name) : 0;
    return entry > 0 ? &styles[std::size_t(entry - 1)] : nullptr;
}

StyleList loadStyles(const std::string& programFolder, std::ostream& err)
{
    StyleLoadResult styles = LoadStyles(JoinPath(programFolder, "Styles.data"));
    // A load error is only reported; the list that came back, possibly empty, is still used, and
    // the page is then shown without a style.
    if (!styles.error.empty()) err << "vantor-page: Styles.data: " << styles.error << "\n";
    return std::move(styles.styles);
}

// The page's HTML file as the View screen writes it: the blocks, the style's BODY tag, the logo.
std::string pageHtml(LoadedDocument& doc, const Options& command, const TStyleChunk* style)
{
    // --classic starts from the plain HtmlOptions defaults and ignores the settings. The logo flag
    // is set afterwards, so the command line decides it in both cases.
    HtmlOptions options = command.classic ? HtmlOptions{} : WithPageSettings({});
    options.Logo = command.logo;
    return ApplyBodyTag(BuildPageHTML(doc.page, options), style);
}

int htmlCommand(LoadedDocument& doc, const Options& command, std::ostream& out, std::ostream& err)
{
    const StyleList styles = loadStyles(command.programFolder, err);
    out << pageHtml(doc, command, pageStyle(doc, styles, command.style));
    return 0;
}

int checkCommand(LoadedDocument& doc, const Options& command, std::ostream& out, std::ostream& err)
{
    const StyleList styles = loadStyles(command.programFolder, err);
    const auto findings = CheckDocument(doc.page, pageStyle(doc, styles, command.style), command.programFolder);
    if (command.json) out << FindingsJson(findings);
    else PrintFindings(findings, out);
    // Warnings alone still give status 0. A document that cannot be read gets 2 in runCommand,
    // before this function runs.
    return HasErrors(findings) ? 1 : 0;
}

int filesCommand(const std::string& documentPath, const std::string& programFolder, std::ostream& out,
                 std::ostream& err)
{
    std::string problem;
    // Any problem fails the whole listing with status 1, and none of the files are printed.
    const UploadList list = CollectUploadFiles(documentPath, JoinPath(programFolder, "HTMLFiles"), &problem);
    if (!problem.empty()) {
        err << "vantor-page: " << problem << "\n";
        return 1;
    }
    for (const auto& entry : list) out << entry.LocalPath << '\t' << entry.RelativePath << '\n';
    // The page is the document's name with .html: "Home.wpx" gives "Home.html". A note goes to
    // standard error only when RemotePageName turns another name into index.html.
    const std::string page = StripExtension(ExtractFileName(documentPath)) + ".html";
    if (const std::string remote = UploadSession::RemotePageName(page); remote == "index.html" && page != remote)
        err << "vantor-page: the page " << page << " is sent as " << remote << ", the home page of the folder\n";
    return 0;
}

int serversList(std::ostream& out)
{
    TVantorReg reg;
    for (const std::string& name : ServerKeyNames(reg)) {
        const tWWWServerType server = ReadServerEntry(reg, name);
        // Records with an empty name are skipped. A git server shows its repository where other
        // servers show their host address.
        if (server.Name.empty()) continue;
        out << server.Name << '\t' << (IsGitServer(server) ? server.Repository : server.Address) << '\t' << server.Directory << '\t' << server.UserName << '\t'
            << server.URL << '\t' << (server.FlatDir ? "flat" : "folders") << '\n';
    }
    return 0;
}

int storeServer(TVantorReg& reg, TServerList& servers, const tWWWServerType& server, std::ostream& err);

int serversAdd(const Options& options, const std::string& programFolder, std::istream& in, std::ostream& err)
{
    TVantorReg reg;
    TServerList servers;
    TISPProfileList profiles;
    // The whole list is loaded, so that storeServer can save it back with the new record added or
    // replaced.
    LoadServerList(reg, JoinPath(programFolder, "servers"), servers, profiles);

    tWWWServerType server;
    // "git" is matched in any letter case. The git path ignores --isp and reads the access token
    // instead of a password.
    if (LowerCase(options.protocol) == "git") {
        if (std::string problem = MakeGitServer({options.name, options.address, options.branch, options.directory,
                                                 options.url, options.user, options.key, options.flat},
                                                in, server);
            !problem.empty()) {
            err << "vantor-page: " << problem << " (see vantor-page --help)\n";
            return 2;
        }
        return storeServer(reg, servers, server, err);
    }
    server.Name = options.name;
    server.ISP = options.isp;
    // An unknown --isp name gives no profile and no error; the server is then built from the
    // command line alone.
    const int profileIndex = options.isp.empty() ? -1 : FindISPProfile(profiles, options.isp);
    const ISPDetails* profile = profileIndex >= 0 ? &profiles[std::size_t(profileIndex)] : nullptr;
    // A value given on the command line always wins; the profile fills only an empty address or
    // directory.
    server.Address = options.address.empty() && profile ? profile->Address : options.address;
    server.UserName = options.user;
    server.Directory = options.directory.empty() && profile ? profile->Directory : options.directory;
    // The server is flat when --flat is given or when the profile says the host makes no folders.
    server.FlatDir = options.flat || (profile && !profile->CreateDir);
    // Without --protocol, the record keeps the protocol it was made with.
    if (!options.protocol.empty()) {
        const std::optional<ConnectionType> type = ParseConnectionType(options.protocol);
        if (!type) {
            err << "vantor-page: --protocol takes auto, sftp, ftps, ftp or git\n";
            return 2;
        }
        server.Protocol = ConnectionTypeValue(*type);
    }
    // These checks come after the profile has filled in values, so --isp can supply the address.
    if (server.Name.empty() || server.Address.empty() || server.UserName.empty()) {
        err << "vantor-page: servers add needs a name, --address and --user (see vantor-page --help)\n";
        return 2;
    }
    if (!ParseFtpAddress(server.Address)) {
        err << "vantor-page: " << server.Address << " is not a host name or HOST:PORT\n";
        return 2;
    }
    // The password is read only after every check has passed, so a wrong command line consumes no
    // input. A trailing CR is removed, as for the git token.
    std::getline(in, server.Password);
    if (!server.Password.empty() && server.Password.back() == '\r') server.Password.pop_back();
    server.URL = !options.url.empty() ? options.url
                                      : BuildURL(profile, server.Address, server.UserName, server.Directory, "");
    return storeServer(reg, servers, server, err);
}

// Adds the server to the list, or replaces the one of its name, and saves the list.
int storeServer(TVantorReg& reg, TServerList& servers, const tWWWServerType& server, std::ostream& err)
{
    bool replaced = false;
    // Names are compared exactly, and the loop does not stop at the first match, so every record
    // with this name is replaced.
    for (tWWWServerType& existing : servers)
        if (existing.Name == server.Name) {
            existing = server;
            replaced = true;
        }
    if (!replaced) servers.push_back(server);
    // The whole list is saved, so a failed save leaves the settings file as it was before, as far
    // as this code can tell.
    if (!SaveServerList(reg, servers)) {
        err << "vantor-page: cannot write the settings file " << reg.SettingsFile() << "\n";
        return 1;
    }
    return 0;
}

int serversRemove(const Options& options, const std::string& programFolder, std::ostream& err)
{
    TVantorReg reg;
    TServerList servers;
    TISPProfileList profiles;
    LoadServerList(reg, JoinPath(programFolder, "servers"), servers, profiles);
    const auto before = servers.size();
    // Removes every record whose name matches exactly; when none matches, this reports it with
    // status 1 and saves nothing.
    std::erase_if(servers, [&](const tWWWServerType& s) { return s.Name == options.name; });
    if (servers.size() == before) {
        err << "vantor-page: no server named " << options.name << "\n";
        return 1;
    }
    if (!SaveServerList(reg, servers)) {
        err << "vantor-page: cannot write the settings file " << reg.SettingsFile() << "\n";
        return 1;
    }
    return 0;
}

// Progress of the upload as lines on standard error.
class StderrUploadView : public UploadSessionView {
public:
    StderrUploadView(std::ostream& err, bool allowPlainFtp) : err_(err), allowPlainFtp_(allowPlainFtp) {}
    bool AskPlainFtp(const std::string& question) override
    {
        // The refusal is both returned and recorded. publishCommand and rollbackCommand check
        // refusedPlain first and return status 1.
        if (!allowPlainFtp_) {
            err_ << "vantor-page: the server accepts only plain FTP, which sends the password and the page "
                    "unencrypted; nothing sent (give --allow-plain-ftp to send anyway)\n";
            refusedPlain = true;
        }
        (void)question;
        return allowPlainFtp_;
    }
    bool refusedPlain = false;
    // The window shows "Connecting to ..." again once the login is through; a terminal that
    // keeps every line says it once.
    void ShowStatus(const std::string& text) override
    {
        // Only a repeat of the immediately preceding status is dropped; a status that comes back
        // after another one is printed again.
        if (text == lastStatus_) return;
        lastStatus_ = text;
        err_ << "vantor-page:" << text << '\n';
    }
    void ShowMessage(const std::string& text) override
    {
        // The last line, the plain explanation, on a line of its own; the lines before it together.
        const size_t last = text.rfind("\r\n");
        if (last == std::string::npos) {
            err_ << "vantor-page: " << text << '\n';
            return;
        }
        err_ << "vantor-page: " << ReplaceAll(text.substr(0, last), "\r\n", " ") << '\n'
             << "vantor-page: " << text.substr(last + 2) << '\n';
    }
    void ShowProgress(int position, int maximum) override
    {
        // Only stored; FileStarted prints it as a counter such as "[3/7] pictures/a.jpg".
        position_ = position;
        maximum_ = maximum;
    }
    void FileStarted(const std::string&, const std::string& remote) override
    {
        err_ << "vantor-page: [" << position_ << "/" << maximum_ << "] " << remote << '\n';
    }
    void FileFailed(const std::string& remote, const std::string& error) override
    {
        err_ << "vantor-page: " << remote << " not sent: " << error << '\n';
    }

private:
    std::ostream& err_;
    bool allowPlainFtp_ = false;
    int position_ = 0, maximum_ = 0;
    std::string lastStatus_;
};

// The server of that name (exactly, else in any letter case); nothing, with the message, when
// there is none.
std::optional<tWWWServerType> findServer(const Options& options, std::ostream& err)
{
    TVantorReg reg;
    TServerList servers;
    TISPProfileList profiles;
    LoadServerList(reg, JoinPath(options.programFolder, "servers"), servers, profiles);
    const tWWWServerType* server = nullptr;
    // The loop does not stop, so among several exact matches the last one wins.
    for (const tWWWServerType& s : servers)
        if (!s.Name.empty() && s.Name == options.server) server = &s;
    if (!server)
        for (const tWWWServerType& s : servers)
            if (!server && !s.Name.empty() && LowerCase(s.Name) == LowerCase(options.server)) server = &s;
    if (!server) {
        err << "vantor-page: " << LoadStr(35) << " (no server named " << options.server << ")\n";
        return std::nullopt;
    }
    // The record is returned as a copy, so the callers can change it without touching the loaded
    // list.
    return *server;
}

// The trust a command line gives: a certificate's own fingerprint (hexadecimal pairs, with or
// without colons), or a key's "SHA256:...".
void applyTrust(const Options& options, tWWWServerType& server)
{
    if (options.trustFingerprint.empty()) return;
    // Text that reads as a certificate fingerprint replaces the certificate and clears the key
    // fingerprint. Any other text is kept as a host key fingerprint exactly as typed.
    if (const std::string certificate = NormalCertificateFingerprint(options.trustFingerprint); !certificate.empty()) {
        server.Fingerprint.clear();
        server.Certificate = certificate;
    } else {
        server.Fingerprint = options.trustFingerprint;
    }
}

// What a dry run found, one line each: "send", "replace", "delete" or "keep", a tab, the file.
void printPlan(const PublishPlan& plan, std::ostream& out, std::ostream& err)
{
    // A file counts as replace when its remote name is in the replaced set. Standard output gets
    // only the tab-separated lines; the summary goes to standard error.
    for (const SiteFile& file : plan.send) out << (plan.replaced.count(file.remote) ? "replace" : "send") << '\t' << file.remote << '\n';
    for (const std::string& remote : plan.remove) out << "delete\t" << remote << '\n';
    for (const SiteFile& file : plan.unchanged) out << "keep\t" << file.remote << '\n';
    // With one file to send and four unchanged, this prints "would send 1 changed file (4
    // unchanged) and delete 0".
    err << "vantor-page: would send " << plan.send.size() << " changed file" << (plan.send.size() == 1 ? "" : "s") << " ("
        << plan.unchanged.size() << " unchanged) and delete " << plan.remove.size() << "; nothing was changed\n";
}

// A publish (or dry run) to a git server of the page `html`, whose file is `pageFile` in the
// site folder `htmlFolder`: the files it uses are found in that text, which is sent as it is.
GitPublishArguments gitArguments(const Options& options, const std::string& html, const std::string& pageFile,
                                 const std::string& htmlFolder)
{
    GitPublishArguments arguments;
    arguments.documentPath = options.file;
    arguments.htmlFolder = htmlFolder;
    arguments.pageText = html;
    // The files are taken from the generated HTML text and not from the page file, which a dry run
    // never writes.
    arguments.files = CollectUploadFilesOf(html, pageFile, htmlFolder);
    arguments.trustFingerprint = options.trustFingerprint;
    arguments.allowPlainHttp = options.allowPlainFtp;
    arguments.makeBranch = options.makeBranch;
    return arguments;
}

int publishCommand(const Options& options, LoadedDocument& doc, std::ostream& out, std::ostream& err)
{
    // A missing --server is a command-line error (status 2), while a server name that is not found
    // gives status 1.
    if (options.server.empty()) {
        err << "vantor-page: publish needs --server NAME (see vantor-page --help)\n";
        return 2;
    }
    TVantorReg reg;
    const std::optional<tWWWServerType> found = findServer(options, err);
    if (!found) return 1;
    // Points into found, which lives until the function returns.
    const tWWWServerType* server = &*found;

    const std::string htmlFolder = JoinPath(options.programFolder, "HTMLFiles");
    const std::string pageFile = JoinPath(htmlFolder, StripExtension(ExtractFileName(options.file)) + ".html");
    const StyleList styles = loadStyles(options.programFolder, err);
    const TStyleChunk* style = pageStyle(doc, styles, options.style);
    // What the check finds is told; it does not stop the upload.
    PrintFindings(CheckDocument(doc.page, style, options.programFolder), err);
    const std::string html = pageHtml(doc, options, style);
    // Both dry-run paths return before the page file is written, so a dry run changes nothing
    // locally either.
    if (options.dryRun) {
        if (IsGitServer(*server)) {
            std::optional<PublishPlan> plan;
            if (const int status = GitPlanCommand(*server, gitArguments(options, html, pageFile, htmlFolder), plan, err); status != 0)
                return status;
            printPlan(*plan, out, err);
            return 0;
        }
        FtpClient ftp;
        StderrUploadView view(err, options.allowPlainFtp);
        UploadSession session(ftp, view);
        session.Server = *server;
        applyTrust(options, session.Server);
        session.DocumentPath = options.file;
        session.HtmlFolder = htmlFolder;
        // The dry run gives the session the generated HTML as the page text, since the page file
        // on disk may be older.
        session.PageText = html;
        session.Files = CollectUploadFilesOf(html, pageFile, htmlFolder);
        const std::optional<PublishPlan> plan = session.PlanUpload();
        if (!plan) return 1;
        printPlan(*plan, out, err);
        return 0;
    }
    // The real publish writes the page file first, because the FTP path below collects its files
    // from the document and the site folder on disk.
    if (!WriteFileAtomically(pageFile, html)) {
        err << "vantor-page: cannot write " << pageFile << ": " << std::strerror(errno) << "\n";
        return 1;
    }

    if (IsGitServer(*server)) return GitPublishCommand(*server, gitArguments(options, html, pageFile, htmlFolder), err);
    FtpClient ftp;
    StderrUploadView view(err, options.allowPlainFtp);
    UploadSession session(ftp, view);
    session.Server = *server;
    session.DocumentPath = options.file;
    session.HtmlFolder = htmlFolder;
    session.Files = CollectUploadFiles(options.file, htmlFolder);
    // The trust from the command line is applied to the session's copy only; it reaches the
    // settings through StoreWhatWasLearnt, and only after a successful upload.
    applyTrust(options, session.Server);
    session.RunUpload();
    session.Close();
    // A plain-FTP refusal is checked before the outcome, because nothing was sent and the message
    // has already been printed.
    if (view.refusedPlain) return 1;
    const TransferResult& outcome = session.Outcome();
    if (outcome.Is(TransferFailure::KeyNotTrusted) || outcome.Is(TransferFailure::KeyChanged)) {
        // Nothing was sent; the fingerprint is shown in the form --trust-fingerprint takes.
        err << "vantor-page: nothing sent. To trust this server, run again with --trust-fingerprint "
            << (outcome.seenCertificate.empty() ? outcome.seenKey : outcome.seenCertificate) << "\n";
        return 1;
    }
    // Settings are written only after a successful upload, and only when the session's record
    // differs from the stored one in fingerprint, certificate or protocol.
    if (session.UploadSucceeded &&
        (session.Server.Fingerprint != server->Fingerprint || session.Server.Certificate != server->Certificate ||
         session.Server.Protocol != server->Protocol) &&
        !StoreWhatWasLearnt(reg, session.Server))
        err << "vantor-page: cannot write the settings file " << reg.SettingsFile() << "\n";
    if (session.UploadSucceeded) {
        // Is the page live? Compared with the page as it was sent.
        const PublishedPage page = PublishedPageOf(*server, htmlFolder, options.file);
        if (!page.address.empty()) {
            // The live check compares what the web address serves with the bytes that were sent;
            // an empty LiveCheckText prints nothing.
            const std::string text = LiveCheckText(CheckPageLive(page.address, page.sent));
            if (!text.empty()) err << "vantor-page: " << text << "\n";
        }
    }
    return session.UploadSucceeded ? 0 : 1;
}

// Takes the last publish to the server back, then says what its web address shows.
int rollbackCommand(const Options& options, std::ostream& err)
{
    const std::optional<tWWWServerType> server = findServer(options, err);
    if (!server) return 1;
    if (IsGitServer(*server)) {
        // A git rollback gets only the trust from the command line; the other publish arguments
        // stay empty.
        GitPublishArguments arguments;
        arguments.trustFingerprint = options.trustFingerprint;
        return GitRollbackCommand(*server, arguments, err);
    }
    FtpClient ftp;
    StderrUploadView view(err, options.allowPlainFtp);
    UploadSession session(ftp, view);
    session.Server = *server;
    applyTrust(options, session.Server);
    // The page name and its earlier bytes are taken before the rollback runs, so they describe the
    // publish being undone.
    const std::string page = LastPublishOf(session.Server);
    const std::string before = BytesBeforeLastPublishOf(session.Server, page);
    const bool undone = session.RunRollback();
    session.Close();
    if (view.refusedPlain) return 1;
    const TransferResult& outcome = session.Outcome();
    if (outcome.Is(TransferFailure::KeyNotTrusted) || outcome.Is(TransferFailure::KeyChanged)) {
        err << "vantor-page: nothing changed. To trust this server, run again with --trust-fingerprint "
            << (outcome.seenCertificate.empty() ? outcome.seenKey : outcome.seenCertificate) << "\n";
        return 1;
    }
    // A key or plain-FTP refusal has its own message above; any other failure returns 1 here
    // without an extra line.
    if (!undone) return 1;
    // The live check runs only when the page has a web address and earlier bytes to compare with.
    if (const std::string address = PageWebAddress(server->URL, page); !address.empty() && !before.empty()) {
        const std::string text = LiveCheckText(CheckPageLive(address, before));
        if (!text.empty()) err << "vantor-page: " << text << "\n";
    }
    return 0;
}

int renderCommand(const Options& options, std::ostream& err)
{
    // The width is checked here and not in parseArgs, which leaves it at 0 when it is not given.
    if (options.width < 1 || options.out.empty()) {
        err << "vantor-page: render needs --width N and --out FILE.png (see vantor-page --help)\n";
        return 2;
    }
    RenderOptions render;
    render.decoder = WebImageDecoder();
    RenderResult result = RenderHtmlFile(QString::fromStdString(options.file), options.width, options.height, render);
    if (!result.error.isEmpty()) {
        err << "vantor-page: " << result.error.toStdString() << "\n";
        return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is made entirely in memory first, so a failure here leaves the output file
    // untouched.
    if (result.image.isNull() || !buffer.open(QIODevice::WriteOnly) || !result.image.save(&buffer, "PNG")) {
        err << "vantor-page: cannot make the picture for " << options.out << "\n";
        return 1;
    }
    // WriteOutputFile lets --out name a pipe or /dev/stdout; a regular file is written whole or
    // not at all.
    if (std::string problem = WriteOutputFile(options.out, std::string_view(png.constData(), std::size_t(png.size())));
        !problem.empty()) {
        err << "vantor-page: cannot write " << options.out << ": " << problem << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int RunPageTool(const std::vector<std::string>& args, const std::string& defaultProgramFolder,
                std::ostream& out, std::ostream& err)
{
    // An empty input stream means "servers add" reads an empty password or token.
    std::istringstream noInput;
    return RunPageTool(args, defaultProgramFolder, noInput, out, err);
}

int RunPageTool(const std::vector<std::string>& args, const std::string& defaultProgramFolder, std::istream& in,
                std::ostream& out, std::ostream& err)
{
    // The command writes into a buffer; what it gave reaches standard output whole, and a
    // failing write there (a full disk, a closed pipe) is an error like any other.
    std::ostringstream buffer;
    // The command writes into a buffer, never straight to out, so a write failure on out can be
    // caught once, below.
    const int status = runCommand(args, defaultProgramFolder, in, buffer, err);
    const std::string text = buffer.str();
    // errno is cleared so that any value set afterwards comes from this write; when none is set,
    // EIO names the failure.
    errno = 0;
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    // A failed write replaces the command's own status with 1.
    if (!out) {
        err << "vantor-page: cannot write the output: " << std::strerror(errno ? errno : EIO) << "\n";
        return 1;
    }
    return status;
}

namespace {

int runCommand(const std::vector<std::string>& args, const std::string& defaultProgramFolder, std::istream& in,
               std::ostream& out, std::ostream& err)
{
    // --help or -h anywhere wins before parsing, even on a command line that would otherwise be
    // wrong.
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
    Options options;
    // --program-folder, when given, overwrites this default during parsing.
    options.programFolder = defaultProgramFolder;
    if (std::string problem = parseArgs(args, options); !problem.empty()) {
        err << "vantor-page: " << problem << " (see vantor-page --help)\n";
        return 2;
    }

    if (options.command == "dump" || options.command == "html") {
        LoadedDocument doc;
        if (std::string problem = loadDocument(options.file, doc); !problem.empty()) {
            err << "vantor-page: " << problem << "\n";
            return 1;
        }
        if (options.command == "dump") return dumpCommand(doc, out);
        return htmlCommand(doc, options, out, err);
    }
    if (options.command == "check") {
        LoadedDocument doc;
        if (std::string problem = loadDocument(options.file, doc); !problem.empty()) {
            err << "vantor-page: " << problem << "\n";
            // check alone returns 2 for a document it cannot read, as its usage text says; the
            // other document commands return 1.
            return 2;
        }
        return checkCommand(doc, options, out, err);
    }
    if (options.command == "files") {
        LoadedDocument doc;
        if (std::string problem = loadDocument(options.file, doc); !problem.empty()) {
            err << "vantor-page: " << problem << "\n";
            return 1;
        }
        return filesCommand(options.file, options.programFolder, out, err);
    }
    // render and picture take any file, so no page document is loaded for them.
    if (options.command == "render") return renderCommand(options, err);
    if (options.command == "picture")
        return PictureCommand(options.file, options.programFolder, options.keepOriginal, out, err);
    if (options.command == "publish") {
        LoadedDocument doc;
        if (std::string problem = loadDocument(options.file, doc); !problem.empty()) {
            err << "vantor-page: " << problem << "\n";
            return 1;
        }
        return publishCommand(options, doc, out, err);
    }
    if (options.command == "rollback") return rollbackCommand(options, err);
    if (options.command == "servers list") return serversList(out);
    if (options.command == "servers add") return serversAdd(options, options.programFolder, in, err);
    if (options.command == "servers remove") return serversRemove(options, options.programFolder, err);
    // A command word that is none of those above, such as "servers foo", ends here with status 2.
    err << "vantor-page: unknown command " << options.command << " (see vantor-page --help)\n";
    return 2;
}

} // namespace

} // namespace vantor
