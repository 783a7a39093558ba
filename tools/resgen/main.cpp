// The resource generator: draws every picture, cursor and sound of the program and writes them,
// with the Qt resource list that embeds them, below the given resources folder.
//
//   vantor-resgen RESOURCES_FOLDER [--preview FOLDER]
//
// Running it again rewrites the same files; change a picture by changing its maker and running
// the "regenerate_resources" build target. Every picture is drawn twice: at its size and, as
// "NAME@2x.png", at twice its size for 200 % screens. --preview also writes the doubled
// pictures into one folder for looking at them.

#include "AppIcon.h"
#include "Art.h"
#include "Cursors.h"
#include "GifWriter.h"
#include "Pictures.h"
#include "Sounds.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

using namespace resgen;

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}

bool WritePng(const QString& path, const QImage& image)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

int Fail(const QString& what)
{
    std::fprintf(stderr, "vantor-resgen: cannot write %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vantor-resgen RESOURCES_FOLDER [--preview FOLDER]\n");
        return 2;
    }
    const QDir root(args[1]);
    QString previewFolder;
    if (int at = args.indexOf(QStringLiteral("--preview")); at > 0 && at + 1 < args.size())
        previewFolder = args[at + 1];

    // Every picture twice: at its size, and at twice its size as "NAME@2x.png" for 200 % screens.
    auto makePictures = [] {
        PictureList pictures;
        for (PictureList part : {ToolbarPictures(), BlockPictures(), WebPictures(), FramePictures(), ProgressFrames(),
                                  WizardPictures(), SplashPictures()})
            for (NamedPicture& picture : part) pictures.push_back(std::move(picture));
        return pictures;
    };
    SetPictureScale(2);
    const PictureList doubled = makePictures();
    SetPictureScale(1);
    const PictureList pictures = makePictures();

    QStringList entries;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const NamedPicture& picture = pictures[i];
        const NamedPicture& twice = doubled[i];
        if (twice.name != picture.name || twice.image.size() != picture.image.size() * 2) {
            std::fprintf(stderr, "vantor-resgen: %s is not drawn at twice its size\n", qPrintable(picture.name));
            return 1;
        }
        const QString relative = QStringLiteral("pictures/%1.png").arg(picture.name);
        const QString relative2x = QStringLiteral("pictures/%1@2x.png").arg(picture.name);
        if (!WritePng(root.filePath(relative), picture.image)) return Fail(relative);
        if (!WritePng(root.filePath(relative2x), twice.image)) return Fail(relative2x);
        entries << relative << relative2x;
        if (!previewFolder.isEmpty())
            WritePng(QDir(previewFolder).filePath(picture.name + QStringLiteral("@2x.png")), twice.image);
    }
    for (const NamedPicture& cursor : CursorPictures()) {
        const QString relative = QStringLiteral("cursors/%1.png").arg(cursor.name);
        if (!WritePng(root.filePath(relative), cursor.image)) return Fail(relative);
        entries << relative;
    }
    for (const NamedSound& sound : Sounds()) {
        const QString relative = QStringLiteral("waves/%1.wav").arg(sound.name);
        if (!WriteBytes(root.filePath(relative), sound.wav)) return Fail(relative);
        entries << relative;
    }
    // The program's icon for the desktop, one picture per size of the icon theme (not built in).
    for (const int size : AppIconSizes()) {
        const QString relative = QStringLiteral("desktop/icons/%1x%1/example.vantor_express.VantorExpress.png").arg(size);
        if (!WritePng(root.filePath(relative), AppIcon(size))) return Fail(relative);
    }
    const QString button = QStringLiteral("programfolder/HTMLFiles/graphics/button.gif");
    if (!WriteBytes(root.filePath(button), EncodeGif(LogoButton()))) return Fail(button);

    // The resource list: every file under the prefix /vantor, by its folder and name.
    QByteArray qrc;
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<!-- Written by vantor-resgen; do not edit. -->\n<RCC version=\"1.0\">\n"
        << "  <qresource prefix=\"/vantor\">\n";
    for (const QString& entry : entries) out << "    <file>" << entry << "</file>\n";
    out << "  </qresource>\n</RCC>\n";
    out.flush();
    if (!WriteBytes(root.filePath(QStringLiteral("vantor_resources.qrc")), qrc))
        return Fail(QStringLiteral("vantor_resources.qrc"));
    std::printf("vantor-resgen: %lld files written to %s\n", static_cast<long long>(entries.size() + 2),
                qPrintable(root.absolutePath()));
    return 0;
}
