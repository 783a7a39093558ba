#include "images/EpsRenderer.h"

#include "shell/core/Files.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <sstream>

namespace vantor {

namespace {

constexpr const char* kTextNoGhostscript =
    "Ghostscript (the program \"gs\") is needed to read EPS pictures and could not be found";
constexpr const char* kTextTooLarge = "The picture is too large";
constexpr const char* kTextTooLong = "The EPS picture took too long to draw";
constexpr const char* kTextNotDrawn = "The EPS picture could not be drawn";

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
    EpsRendering result;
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
    }

    const QString gs = QStandardPaths::findExecutable("gs");
    if (gs.isEmpty()) {
        result.errorText = kTextNoGhostscript;
        return result;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        result.errorText = kTextNotDrawn;
        return result;
    }

    const QString output = work.filePath("page%d.png");
    QProcess process;
    process.setProgram(gs);
    process.setArguments({"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m", "-r72",
                          "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-sOutputFile=" + output, "--",
                          QFileInfo(QString::fromStdString(fileName)).absoluteFilePath()});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted()) {
        result.errorText = kTextNoGhostscript;
        return result;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(static_cast<int>(timeLimit.count()))) {
        process.kill();
        process.waitForFinished();
        result.errorText = kTextTooLong;
        return result;
    }

    auto png = ReadWholeFile(work.filePath("page1.png").toStdString());
    if (process.exitStatus() != QProcess::NormalExit || !png || png->empty()) {
        // Ghostscript's first line says what went wrong in the drawing.
        const QString said = QString::fromUtf8(process.readAll()).trimmed().section('\n', 0, 0).trimmed();
        result.errorText = said.isEmpty() ? kTextNotDrawn : std::string(kTextNotDrawn) + ": " + said.toStdString();
        return result;
    }
    result.png = std::move(png);
    return result;
}

} // namespace vantor
