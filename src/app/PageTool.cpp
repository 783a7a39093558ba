#include "app/PageTool.h"

#include "app/PictureCommand.h"

#include "document/PageDocument.h"
#include "model/Express.h"
#include "images/ImageLibrary.h"
#include "publish/Upload.h"
#include "shell/core/TextCodec.h"
#include "shell/core/Paths.h"
#include "shell/core/Files.h"
#include "styles/StyleList.h"
#include "viewer/HtmlRender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QBuffer>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sstream>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

namespace {

const char* const kUsage =
    "Usage: vantor-page COMMAND FILE [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  html DOC      Print the page's HTML as the View screen makes it: the blocks, then the\n"
    "                BODY tag of the style the document names (from the program folder's\n"
    "                \"Styles.data\"), and the logo at the foot unless --no-logo is given.\n"
    "  dump DOC      Print the document as JSON: version, style name, title, and every block\n"
    "                with its kind and all its fields.\n"
    "  files DOC     Print the files an upload of the document's page would send, one a line:\n"
    "                the local path, a tab, the path relative to the site folder. The page\n"
    "                is the document's HTML file in the site folder (HTMLFiles), as saved.\n"
    "  render HTML   Render an HTML file as the program's viewer shows it, into a PNG picture.\n"
    "                Needs --width N and --out FILE.png; --height H cuts the picture (default:\n"
    "                the whole page).\n"
    "  picture FILE  Put a picture into the site folder as the Image block's file button does\n"
    "                (copied, or converted to JPEG; a different picture of the same name is\n"
    "                replaced) and print its name relative to the site folder, its width and\n"
    "                its height, separated by tabs.\n"
    "\n"
    "Options:\n"
    "  --program-folder DIR   The program folder (default: the folder of vantor-page).\n"
    "  --logo, --no-logo      Put the program's logo at the foot of the page (default: on).\n"
    "  --width N, --height H, --out FILE   For render.\n"
    "  --help                 Show this text.\n"
    "\n"
    "DOC is a page document (.wpx) or template (.wpt). A file that is not one is reported on\n"
    "standard error with exit status 1; a wrong command line gives exit status 2.\n";

struct Options {
    std::string command;
    std::string file;
    std::string programFolder;
    bool logo = true;
    int width = 0;
    int height = 0;
    std::string out;
};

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
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string number;
        if (a == "--logo") options.logo = true;
        else if (a == "--no-logo") options.logo = false;
        else if (a == "--program-folder") {
            if (!value(options.programFolder)) return "--program-folder needs a folder";
        } else if (a == "--out") {
            if (!value(options.out)) return "--out needs a file name";
        } else if (a == "--width" || a == "--height") {
            if (!value(number) || !parseNumber(number, a == "--width" ? options.width : options.height))
                return a + " needs a whole number of pixels";
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return "expected a command and one file";
    options.command = positional[0];
    options.file = positional[1];
    return {};
}

QString text(const std::string& bytes) { return ToDisplayText(bytes); }

int runCommand(const std::vector<std::string>& args, const std::string& defaultProgramFolder,
               std::ostream& out, std::ostream& err);

// Writes an output file whole or not at all; an existing pipe or device (such as /dev/stdout)
// is written straight, every write checked. Returns why it failed, or nothing.
std::string WriteOutputFile(const std::string& path, std::string_view bytes)
{
    struct stat st {};
    errno = 0;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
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
    if (errno != 0) return std::strerror(errno);
    return "the file cannot be made there";
}

const char* kindName(std::int32_t kind)
{
    static const char* const names[] = {"Para", "Link", "Image", "Heading", "Email", "Line"};
    return kind >= 0 && kind < kBlockKindCount ? names[kind] : "Unknown";
}

QJsonObject blockJson(const TWebChunk& chunk)
{
    QJsonObject o;
    o["kind"] = kindName(chunk.BlockType());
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
        if constexpr (!std::is_same_v<R, TBlockLine>) o["Align"] = int(r.Align);
        if constexpr (!std::is_same_v<R, TBlockLine> && !std::is_same_v<R, TBlockHeading>)
            o["Return"] = r.Return;
    }, chunk.Record);
    return o;
}

// The document, or an error text when the file is not a page document.
std::string loadDocument(const std::string& path, LoadedDocument& doc)
{
    if (!FileExists(path)) return path + ": no such file";
    doc = LoadPageDocument(path);
    if (!doc.result.Loaded()) return path + ": not a Vantor Express page document";
    return {};
}

int dumpCommand(const LoadedDocument& doc, std::ostream& out)
{
    QJsonObject root;
    root["version"] = QStringLiteral("%1.%2").arg(doc.result.Version->Major).arg(doc.result.Version->Minor, 2, 10, QChar('0'));
    root["style"] = doc.result.StyleName ? QJsonValue(text(*doc.result.StyleName)) : QJsonValue();
    root["title"] = text(doc.page.PageTitle);
    QJsonArray blocks;
    for (const auto& chunk : doc.page.PageBlocks()) blocks.append(blockJson(chunk));
    root["blocks"] = blocks;
    if (doc.result.End != DocumentReadEnd::Complete) root["damaged"] = true;
    out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
    return 0;
}

int htmlCommand(LoadedDocument& doc, const std::string& programFolder, bool logo, std::ostream& out,
                std::ostream& err)
{
    StyleLoadResult styles = LoadStyles(JoinPath(programFolder, "Styles.data"));
    if (!styles.error.empty()) err << "vantor-page: Styles.data: " << styles.error << "\n";
    // As on the View screen: loading selects "[None]", then the style the document names.
    int entry = doc.result.StyleName ? FindStyleEntry(styles.styles, *doc.result.StyleName) : 0;
    const TStyleChunk* style = entry > 0 ? &styles.styles[std::size_t(entry - 1)] : nullptr;

    HtmlOptions options;
    options.Logo = logo;
    std::string html = BuildPageHTML(doc.page, options);
    out << ApplyBodyTag(html, style);
    return 0;
}

int filesCommand(const std::string& documentPath, const std::string& programFolder, std::ostream& out,
                 std::ostream& err)
{
    std::string problem;
    const UploadList list = CollectUploadFiles(documentPath, JoinPath(programFolder, "HTMLFiles"), &problem);
    if (!problem.empty()) {
        err << "vantor-page: " << problem << "\n";
        return 1;
    }
    for (const auto& entry : list) out << entry.LocalPath << '\t' << entry.RelativePath << '\n';
    return 0;
}

int renderCommand(const Options& options, std::ostream& err)
{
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
    if (result.image.isNull() || !buffer.open(QIODevice::WriteOnly) || !result.image.save(&buffer, "PNG")) {
        err << "vantor-page: cannot make the picture for " << options.out << "\n";
        return 1;
    }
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
    // The command writes into a buffer; what it gave reaches standard output whole, and a
    // failing write there (a full disk, a closed pipe) is an error like any other.
    std::ostringstream buffer;
    const int status = runCommand(args, defaultProgramFolder, buffer, err);
    const std::string text = buffer.str();
    errno = 0;
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    if (!out) {
        err << "vantor-page: cannot write the output: " << std::strerror(errno ? errno : EIO) << "\n";
        return 1;
    }
    return status;
}

namespace {

int runCommand(const std::vector<std::string>& args, const std::string& defaultProgramFolder,
               std::ostream& out, std::ostream& err)
{
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
    Options options;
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
        return htmlCommand(doc, options.programFolder, options.logo, out, err);
    }
    if (options.command == "files") {
        LoadedDocument doc;
        if (std::string problem = loadDocument(options.file, doc); !problem.empty()) {
            err << "vantor-page: " << problem << "\n";
            return 1;
        }
        return filesCommand(options.file, options.programFolder, out, err);
    }
    if (options.command == "render") return renderCommand(options, err);
    if (options.command == "picture") return PictureCommand(options.file, options.programFolder, out, err);
    err << "vantor-page: unknown command " << options.command << " (see vantor-page --help)\n";
    return 2;
}

} // namespace

} // namespace vantor
