#pragma once
// The program's built-in pictures, cursors and wave sounds, looked up by resource name
// ("Toolbar", "Para_H", "Hand_Open", "wavClick1", ...). Names are matched exactly first and
// then without regard to letter case; a missing name gives a null picture, the arrow cursor
// or empty wave data, never an error.

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace vantor {

// Every picture has a double "NAME@2x" drawn at twice its size. On a screen of device pixel
// ratio above 1 (a 200 % screen) the double is given, with a device pixel ratio of 2, so that it
// keeps the picture's size in the window's logical pixels and Qt draws it sharp.
QImage ResourceImage(const QString& name);
QPixmap ResourceBitmap(const QString& name);
// The same for a given device pixel ratio (the forms above use the screen's).
QImage ResourceImage(const QString& name, qreal ratio);
QPixmap ResourceBitmap(const QString& name, qreal ratio);
bool HasResourceBitmap(const QString& name);
QStringList ResourceBitmapNames(); // the pictures' names, without their doubles

// The frames of an animation resource ("ProgressAvi" gives "ProgressAvi1", "ProgressAvi2", ...).
QList<QPixmap> ResourceAnimation(const QString& name);

// A cursor resource with its hot spot; the arrow cursor when the name is unknown.
QCursor ResourceCursor(const QString& name);
bool HasResourceCursor(const QString& name);

// The bytes of a wave resource (a complete WAV file), and its Qt resource path (":/vantor/...")
// for players that read a URL; both empty when the name is unknown.
QByteArray ResourceWave(const QString& name);
QString ResourceWavePath(const QString& name);

// Draws the named bitmap onto `canvas` with its top-left corner at (x, y). Nothing is drawn
// when the name is unknown.
void DrawResourceBitmap(QPaintDevice& canvas, const QString& name, int x, int y);

// The numbered cursors of the screen: the main window registers its three hand cursors under
// these numbers, and controls ask for them by number.
enum ScreenCursorNumber { crHandPoint = 5, crHandOpen = 12, crHandClosed = 13 };
void RegisterScreenCursor(int number, const QCursor& cursor);
QCursor ScreenCursor(int number); // the arrow cursor for a number never registered

} // namespace vantor
