#include "images/EpsRenderer.h"

#include "core/Files.h"
#include "core/StaleFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <sstream>

#include <sys/resource.h>

namespace vantor {

namespace {

constexpr const char* kTextNoGhostscript =
    "Ghostscript (the program \"gs\") is needed to read EPS pictures and could not be found";
constexpr const char* kTextTooLarge = "The picture is too large";
constexpr const char* kTextTooLong = "The EPS picture took too long to draw";
constexpr const char* kTextNotDrawn = "The EPS picture could not be drawn";
constexpr const char* kTextTooMuchOutput =
    "The EPS picture was stopped because it wrote far more than a picture of its size needs";

// Room beyond the pixels themselves: PNG headers, Ghostscript's messages, small work files.
constexpr std::int64_t kOutputSlack = 1 << 20;
constexpr int kPollMilliseconds = 25;

// All bytes of the files below a folder, links not followed.
std::int64_t FolderBytes(const QString& folder)
{
    std::int64_t total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Ghostscript reads "*", "?" and "\" in a permitted name as patterns.
QString EscapedForPermit(QString path)
{
    path.replace('\\', "\\\\");
    path.replace('*', "\\*");
    path.replace('?', "\\?");
    return path;
}

} // namespace

std::optional<EpsBox> EpsBoundingBox(std::string_view bytes)
{
    constexpr std::string_view key = "%%BoundingBox:";
    for (std::size_t at = bytes.find(key); at != std::string_view::npos; at = bytes.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::size_t end = bytes.find_first_of("\r\n", start);
        std::istringstream line(std::string(bytes.substr(start, end == std::string_view::npos ? 80 : end - start)));
        EpsBox box;
        if (line >> box.left >> box.bottom >> box.right >> box.top) return box;
    }
    return std::nullopt;
}

EpsRendering RenderEps(const std::string& fileName, std::string_view bytes, std::int64_t maxPixels,
                       std::chrono::milliseconds timeLimit)
{
    (void)fileName; // Ghostscript draws a private copy, so the picture never learns where it lives
    EpsRendering result;
    // What a picture of the allowed size can need as PNG, with room for Ghostscript's messages.
    std::int64_t outputLimit = maxPixels * 4 + kOutputSlack;
    if (auto box = EpsBoundingBox(bytes)) {
        const double width = std::ceil(box->Width());
        const double height = std::ceil(box->Height());
        if (!(width > 0 && height > 0)) {
            result.errorText = kTextNotDrawn;
            return result;
        }
        if (width * height > static_cast<double>(maxPixels)) {
            result.errorText = kTextTooLarge;
            return result;
        }
        outputLimit = static_cast<std::int64_t>(width * height) * 4 + kOutputSlack;
    }

    const QString gs = QStandardPaths::findExecutable("gs");
    if (gs.isEmpty()) {
        result.errorText = kTextNoGhostscript;
        return result;
    }
    // Everything Ghostscript may touch lives in one private folder that goes away afterwards: the
    // copy it draws, an empty temporary folder of its own, its pictures and its messages.
    QTemporaryDir work(QDir::tempPath() + "/" + QString::fromLatin1(kEpsWorkFolderPrefix.data(),
                                                                  qsizetype(kEpsWorkFolderPrefix.size())) + "XXXXXX");
    const QDir workDir(work.path());
    if (!work.isValid() || !workDir.mkdir("tmp") || !workDir.mkdir("out")) {
        result.errorText = kTextNotDrawn;
        return result;
    }
    const QString input = workDir.filePath("picture.eps");
    const QString messages = workDir.filePath("messages.txt");
    if (!WriteFileAtomically(input.toStdString(), bytes, 0600)) {
        result.errorText = kTextNotDrawn;
        return result;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"TMPDIR", "TEMP", "TMP"}) environment.insert(name, workDir.filePath("tmp"));
    environment.remove("GS_OPTIONS"); // could turn the safety switches off again
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workDir.filePath("tmp"));
    process.setProgram(gs);
    process.setArguments({"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r72",
                          "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "--permit-file-read=" + EscapedForPermit(input),
                          "-sOutputFile=" + workDir.filePath("out/page%d.png"), "--", input});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(messages);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // No single file may pass the bound either: the kernel stops the writer at once.
    process.setChildProcessModifier([outputLimit] {
        const rlimit limit{static_cast<rlim_t>(outputLimit), static_cast<rlim_t>(outputLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start();
    if (!process.waitForStarted()) {
        result.errorText = kTextNoGhostscript;
        return result;
    }

    // What Ghostscript wrote: its temporary files, its pictures and its messages (not the copy
    // it reads, whose size is the picture's own business).
    auto written = [&] {
        return FolderBytes(workDir.filePath("tmp")) + FolderBytes(workDir.filePath("out")) + QFileInfo(messages).size();
    };
    QElapsedTimer clock;
    clock.start();
    bool tooMuch = false;
    bool tooLong = false;
    while (!process.waitForFinished(kPollMilliseconds)) {
        if (process.state() == QProcess::NotRunning) break;
        if (written() > outputLimit) {
            tooMuch = true;
        } else if (clock.hasExpired(timeLimit.count())) {
            tooLong = true;
        } else {
            continue;
        }
        process.kill();
        process.waitForFinished();
        break;
    }
    if (!tooMuch && process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGXFSZ) tooMuch = true;
    if (!tooMuch && written() >= outputLimit) tooMuch = true;
    if (tooMuch || tooLong) {
        result.errorText = tooMuch ? kTextTooMuchOutput : kTextTooLong;
        return result;
    }

    auto png = ReadWholeFile(workDir.filePath("out/page1.png").toStdString());
    if (process.exitStatus() != QProcess::NormalExit || !png || png->empty()) {
        // Ghostscript's first line says what went wrong in the drawing.
        QFile said(messages);
        QString first;
        if (said.open(QIODevice::ReadOnly)) first = QString::fromUtf8(said.read(1024)).trimmed().section('\n', 0, 0).trimmed();
        result.errorText = first.isEmpty() ? kTextNotDrawn : std::string(kTextNotDrawn) + ": " + first.toStdString();
        return result;
    }
    result.png = std::move(png);
    return result;
}

} // namespace vantor
