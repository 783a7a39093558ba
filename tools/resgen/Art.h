#pragma once
// Drawing helpers shared by the picture makers of the resource generator: the colour scheme,
// fonts, soft shadows, rounded gradient shapes and the mascot, so that every picture of the
// program looks as if it came from one hand.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace resgen {

// One colour per work step and per block kind.
namespace palette {
inline const QColor kNavy{0x1f, 0x3a, 0x68};
inline const QColor kInk{0x22, 0x2b, 0x38};
inline const QColor kSkyTop{0x8c, 0xcf, 0xf7};
inline const QColor kSkyBottom{0xe9, 0xf7, 0xff};
inline const QColor kChoose{0xf3, 0x8b, 0x12};
inline const QColor kBuild{0x2e, 0xaa, 0x55};
inline const QColor kView{0x2e, 0x86, 0xde};
inline const QColor kSend{0x8e, 0x4d, 0xbf};
inline const QColor kPublished{0xe2, 0x3e, 0x57};
inline const QColor kPara{0x3a, 0x7b, 0xd5};
inline const QColor kLink{0x16, 0xa0, 0x85};
inline const QColor kImage{0xe6, 0x7e, 0x22};
inline const QColor kHeading{0xc0, 0x39, 0x2b};
inline const QColor kEmail{0x8e, 0x44, 0xad};
inline const QColor kLine{0x5d, 0x6d, 0x7e};
inline const QColor kSilver{0xc0, 0xc0, 0xc0};
} // namespace palette

// The pictures are drawn at a scale: 1 for ordinary screens, 2 for the "@2x" pair that a 200 %
// screen shows. Sizes and coordinates in the makers are always the logical ones; a picture of
// scale 2 has twice the pixels and a device pixel ratio of 2, so QPainter draws it finely.
void SetPictureScale(int scale);
int PictureScale();

// A fresh transparent (or filled) ARGB picture of the given logical size at the picture scale.
QImage NewImage(int width, int height, QColor fill = Qt::transparent);

// The rectangle `rect` (logical coordinates) cut out of a picture, keeping its scale.
QImage CopyPart(const QImage& image, const QRect& rect);

// Sans-serif fonts by pixel size; "Liberation Sans" keeps the metrics of the program's text.
QFont UiFont(int pixelSize, bool bold = false);
QFont DisplayFont(int pixelSize, bool bold = true);

void SetupPainter(QPainter& p);

// A vertical gradient from `top` to `bottom` across `rect`.
QBrush VerticalGradient(const QRectF& rect, QColor top, QColor bottom);

// A rounded shape filled with a soft top-to-bottom gradient of `base`, with a thin darker border.
void GlossyRoundRect(QPainter& p, const QRectF& rect, qreal radius, QColor base, qreal borderWidth = 1.0);

// Text with a one-pixel shadow, aligned in `rect`.
void ShadowText(QPainter& p, const QRectF& rect, int flags, const QString& text, QColor colour,
                QColor shadow, QPointF offset = {1, 1});

// A blurred drop shadow of `shape` (drawn before the shape itself).
void SoftShadow(QPainter& p, const QPainterPath& shape, QPointF offset, qreal blur, QColor colour);

// The mascot, a cheerful little cloud, drawn into `box` (designed at 64 x 59).
enum class MascotPose { WalkRight, Front, Cheer };
void DrawMascot(QPainter& p, const QRectF& box, MascotPose pose);
QImage MascotSprite(bool facingRight); // 64 x 59, transparent around the figure

// Small pictograms used on the toolbar, the blocks and the title bars, drawn into `box`.
enum class Pictogram { Folder, Blocks, Eye, PaperPlane, Star, Paragraph, Link, Picture, Heading,
                       Envelope, Rule, Globe };
void DrawPictogram(QPainter& p, const QRectF& box, Pictogram which, QColor colour);

// A little page of a web site (a thumbnail), with a title bar in `accent` and `title` on it.
void DrawMiniPage(QPainter& p, const QRectF& box, QColor accent, const QString& title, int seed);

} // namespace resgen
