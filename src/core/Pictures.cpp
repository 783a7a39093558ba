#include "core/Pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <mutex>

// The resources are compiled into this static library; registering them here makes the linker
// keep them in every program that looks a picture up.
static void InitVantorResources()
{
    Q_INIT_RESOURCE(vantor_resources);
}

namespace vantor {
namespace {

void EnsureResources()
{
    static const bool registered = [] {
        InitVantorResources();
        return true;
    }();
    (void)registered;
}

// The resource folders: file "NAME.EXT" in ":/vantor/FOLDER".
struct Folder {
    const char* path;
    const char* extension;
};
constexpr Folder kPictures{":/vantor/pictures", ".png"};
constexpr Folder kCursors{":/vantor/cursors", ".png"};
constexpr Folder kWaves{":/vantor/waves", ".wav"};
// The double of a picture, at twice its size: "NAME@2x.png".
constexpr const char* kDoubleSuffix = "@2x";

// Lower-case name -> exact name, for the folders' case-insensitive lookups.
const QHash<QString, QString>& NameIndex(const Folder& folder)
{
    EnsureResources();
    static std::mutex guard;
    static QHash<QString, QHash<QString, QString>> indexes;
    std::lock_guard lock(guard);
    const QString key = QString::fromLatin1(folder.path);
    auto it = indexes.find(key);
    if (it == indexes.end()) {
        QHash<QString, QString> index;
        const QString extension = QString::fromLatin1(folder.extension);
        for (const QString& file : QDir(key).entryList(QDir::Files)) {
            if (!file.endsWith(extension)) continue;
            QString name = file.left(file.size() - extension.size());
            if (name.endsWith(QLatin1String(kDoubleSuffix))) continue;
            index.insert(name.toLower(), name);
        }
        it = indexes.insert(key, index);
    }
    return *it;
}

// The resource path of `name`, or an empty text when there is no such resource.
QString ResourcePath(const Folder& folder, const QString& name)
{
    EnsureResources();
    if (name.isEmpty()) return {};
    const QString exact = QStringLiteral("%1/%2%3").arg(QLatin1String(folder.path), name,
                                                        QLatin1String(folder.extension));
    if (QFile::exists(exact)) return exact;
    const QString found = NameIndex(folder).value(name.toLower());
    if (found.isEmpty()) return {};
    return QStringLiteral("%1/%2%3").arg(QLatin1String(folder.path), found, QLatin1String(folder.extension));
}

qreal ScreenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// The file of picture `name` for a screen of `ratio`, and the device pixel ratio it carries.
struct PictureFile {
    QString path;
    qreal ratio = 1.0;
};
PictureFile PicturePath(const QString& name, qreal ratio)
{
    const QString path = ResourcePath(kPictures, name);
    if (path.isEmpty() || ratio <= 1.0) return {path, 1.0};
    QString doubled = path;
    doubled.insert(doubled.size() - int(qstrlen(kPictures.extension)), QLatin1String(kDoubleSuffix));
    if (QFile::exists(doubled)) return {doubled, 2.0};
    return {path, 1.0};
}

QHash<int, QCursor>& ScreenCursors()
{
    static QHash<int, QCursor> cursors;
    return cursors;
}

} // namespace

QImage ResourceImage(const QString& name)
{
    return ResourceImage(name, ScreenRatio());
}

QImage ResourceImage(const QString& name, qreal ratio)
{
    const PictureFile file = PicturePath(name, ratio);
    if (file.path.isEmpty()) return {};
    QImage image(file.path);
    image.setDevicePixelRatio(file.ratio);
    return image;
}

QPixmap ResourceBitmap(const QString& name)
{
    return ResourceBitmap(name, ScreenRatio());
}

QPixmap ResourceBitmap(const QString& name, qreal ratio)
{
    const PictureFile file = PicturePath(name, ratio);
    if (file.path.isEmpty()) return {};
    // Screens draw the same pictures again and again (the toolbar at every change of step, the
    // animation frames on every tick): keep them decoded.
    QPixmap bitmap;
    if (!QPixmapCache::find(file.path, &bitmap)) {
        bitmap = QPixmap(file.path);
        bitmap.setDevicePixelRatio(file.ratio);
        QPixmapCache::insert(file.path, bitmap);
    }
    return bitmap;
}

bool HasResourceBitmap(const QString& name)
{
    return !ResourcePath(kPictures, name).isEmpty();
}

QStringList ResourceBitmapNames()
{
    QStringList names = NameIndex(kPictures).values();
    names.sort();
    return names;
}

QList<QPixmap> ResourceAnimation(const QString& name)
{
    QList<QPixmap> frames;
    for (int i = 1;; ++i) {
        QPixmap frame = ResourceBitmap(name + QString::number(i));
        if (frame.isNull()) break;
        frames.append(frame);
    }
    return frames;
}

QCursor ResourceCursor(const QString& name)
{
    const QString path = ResourcePath(kCursors, name);
    if (path.isEmpty()) return QCursor(Qt::ArrowCursor);
    QImage image(path);
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    // The generator stores the hot spot in the picture as the text "x,y".
    const QStringList spot = image.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
    int x = -1, y = -1;
    if (spot.size() == 2) {
        bool okX = false, okY = false;
        x = spot[0].toInt(&okX);
        y = spot[1].toInt(&okY);
        if (!okX || !okY || x < 0 || y < 0 || x >= image.width() || y >= image.height()) x = y = -1;
    }
    return QCursor(QPixmap::fromImage(image), x, y);
}

bool HasResourceCursor(const QString& name)
{
    return !ResourcePath(kCursors, name).isEmpty();
}

QByteArray ResourceWave(const QString& name)
{
    const QString path = ResourcePath(kWaves, name);
    if (path.isEmpty()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QString ResourceWavePath(const QString& name)
{
    return ResourcePath(kWaves, name);
}

void DrawResourceBitmap(QPaintDevice& canvas, const QString& name, int x, int y)
{
    const QPixmap bitmap = ResourceBitmap(name);
    if (bitmap.isNull()) return;
    QPainter painter(&canvas);
    painter.drawPixmap(x, y, bitmap);
}

void RegisterScreenCursor(int number, const QCursor& cursor)
{
    ScreenCursors().insert(number, cursor);
}

QCursor ScreenCursor(int number)
{
    return ScreenCursors().value(number, QCursor(Qt::ArrowCursor));
}

} // namespace vantor
