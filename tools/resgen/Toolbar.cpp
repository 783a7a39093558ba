// The picture toolbar: five stops along a path, one per work step, the highlight of each step
// with the mascot standing on it, and the mascot's two walking sprites.

#include "Art.h"
#include "Pictures.h"

#include <QStringList>

namespace resgen {
namespace {

constexpr int kToolbarWidth = 620;
constexpr int kToolbarHeight = 96;
constexpr qreal kStopY = 33;      // centre of the stop discs
constexpr qreal kStopRadius = 22;
constexpr qreal kLabelTop = 66;

struct Theme {
    QColor skyTop, skyBottom, ground, path, labelText;
    QStringList labels;
};

Theme StandardTheme()
{
    return {palette::kSkyTop, palette::kSkyBottom, QColor(0x9b, 0xd7, 0x70), QColor(0xff, 0xff, 0xff),
            palette::kNavy,
            {QStringLiteral("Choose"), QStringLiteral("Build"), QStringLiteral("View"),
             QStringLiteral("Send"), QStringLiteral("Published")}};
}

// The look when the professional editor is running: the fourth step hands the page over to the
// editor. The sky stays the same, because the first two highlights serve both toolbars.
Theme ProfessionalTheme()
{
    Theme theme = StandardTheme();
    theme.labels[3] = QStringLiteral("Export");
    return theme;
}

const QColor kStepColours[5] = {palette::kChoose, palette::kBuild, palette::kView, palette::kSend,
                                palette::kPublished};
const Pictogram kStepIcons[5] = {Pictogram::Folder, Pictogram::Blocks, Pictogram::Eye,
                                 Pictogram::PaperPlane, Pictogram::Star};

qreal StopCentreX(int step) { return kMascotSlots[step] + 32; }

void DrawBackground(QPainter& p, const Theme& theme, int width)
{
    QRectF all(0, 0, width, kToolbarHeight);
    p.fillRect(all, VerticalGradient(all, theme.skyTop, theme.skyBottom));
    // Soft clouds far away.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    const QPointF puffs[] = {{110, 14}, {122, 10}, {134, 15}, {350, 12}, {362, 8}, {376, 13},
                             {598, 16}, {610, 12}, {250, 20}, {258, 17}};
    for (QPointF c : puffs) p.drawEllipse(c, 10, 6);
    // A gentle green hill line along the bottom.
    QPainterPath hill;
    hill.moveTo(0, kToolbarHeight);
    hill.lineTo(0, 88);
    for (int x = 0; x <= width; x += 20)
        hill.quadTo(x + 10, 84 + (x / 20 % 2) * 3, x + 20, 88);
    hill.lineTo(width, kToolbarHeight);
    hill.closeSubpath();
    p.setBrush(VerticalGradient(QRectF(0, 82, width, 14), theme.ground.lighter(115), theme.ground));
    p.drawPath(hill);
}

void DrawPath(QPainter& p, const Theme& theme)
{
    // The dotted road from stop to stop that the mascot walks along.
    QPainterPath road;
    road.moveTo(StopCentreX(0), kStopY + 8);
    for (int i = 1; i < 5; ++i) {
        qreal x0 = StopCentreX(i - 1), x1 = StopCentreX(i);
        road.cubicTo((x0 + x1) / 2 - 10, kStopY + 26, (x0 + x1) / 2 + 10, kStopY + 26, x1, kStopY + 8);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 40), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(road.translated(0, 1));
    p.setPen(QPen(theme.path, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(road);
    p.setPen(QPen(QColor(0xf0, 0xb4, 0x3c), 1.6, Qt::DashLine, Qt::RoundCap));
    p.drawPath(road);
}

void DrawStop(QPainter& p, const Theme& theme, int step, bool lit, bool withMascot)
{
    const QColor colour = kStepColours[step];
    const QPointF centre(StopCentreX(step), kStopY);
    QPainterPath disc;
    disc.addEllipse(centre, kStopRadius, kStopRadius);
    if (lit) {
        // A warm glow around the active stop.
        for (int r = 12; r >= 1; --r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 240, 150, 14));
            p.drawEllipse(centre, kStopRadius + r * 1.3, kStopRadius + r * 1.1);
        }
    }
    if (withMascot) {
        // The mascot stands on a coloured spot instead of the disc.
        QPointF foot(centre.x(), kMascotTop + 56);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawEllipse(foot + QPointF(1, 1.5), 27, 6);
        QRadialGradient spot(foot, 27);
        spot.setColorAt(0, colour.lighter(160));
        spot.setColorAt(1, colour);
        p.setPen(QPen(colour.darker(140), 1.2));
        p.setBrush(spot);
        p.drawEllipse(foot, 26, 5.5);
        DrawMascot(p, QRectF(kMascotSlots[step], kMascotTop, 64, 59), MascotPose::WalkRight);
    } else {
        SoftShadow(p, disc, QPointF(1.5, 2), 3, QColor(0, 0, 0, 90));
        QRadialGradient fill(centre - QPointF(6, 8), kStopRadius * 1.6);
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, QColor(0xe3, 0xec, 0xf6));
        p.setPen(QPen(colour.darker(110), 2.0));
        p.setBrush(fill);
        p.drawPath(disc);
        DrawPictogram(p, QRectF(centre.x() - 14, centre.y() - 14, 28, 28), kStepIcons[step], colour);
    }
    // The step number in a small badge.
    QPointF badge = centre + QPointF(-kStopRadius - (withMascot ? 10 : -2), -kStopRadius + 5);
    p.setPen(QPen(Qt::white, 1.4));
    p.setBrush(colour.darker(lit ? 130 : 100));
    p.drawEllipse(badge, 7.5, 7.5);
    p.setFont(UiFont(11, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(badge.x() - 8, badge.y() - 8, 16, 16), Qt::AlignCenter, QString::number(step + 1));

    // The step's name on a pill under the stop.
    QFont font = UiFont(14, true);
    QFontMetricsF metrics(font);
    const QString& label = theme.labels[step];
    qreal w = metrics.horizontalAdvance(label) + 18;
    QRectF pill(centre.x() - w / 2, kLabelTop, w, 21);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, 10.5, 10.5);
    SoftShadow(p, pillPath, QPointF(1, 1.5), 2, QColor(0, 0, 0, 70));
    if (lit) {
        GlossyRoundRect(p, pill, 10.5, colour, 1.2);
    } else {
        p.setPen(QPen(colour, 1.4));
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(pill, 10.5, 10.5);
    }
    p.setFont(font);
    if (lit)
        ShadowText(p, pill, Qt::AlignCenter, label, Qt::white, colour.darker(170));
    else {
        p.setPen(theme.labelText);
        p.drawText(pill, Qt::AlignCenter, label);
    }
}

// The whole strip, 20 pixels wider than the toolbar so that the last highlight can be cut
// from it whole; `litStep` is -1 for the plain background.
QImage RenderStrip(const Theme& theme, int litStep)
{
    const int width = kToolbarWidth + 20;
    QImage strip = NewImage(width, kToolbarHeight, Qt::white);
    QPainter p(&strip);
    SetupPainter(p);
    DrawBackground(p, theme, width);
    DrawPath(p, theme);
    for (int step = 0; step < 5; ++step)
        if (step != litStep) DrawStop(p, theme, step, false, false);
    if (litStep >= 0) DrawStop(p, theme, litStep, true, true);
    return strip;
}

struct Highlight {
    int left, width;
};
const Highlight kHighlights[5] = {{0, 146}, {103, 170}, {230, 170}, {354, 170}, {481, 140}};

} // namespace

PictureList ToolbarPictures()
{
    PictureList out;
    const Theme themes[2] = {StandardTheme(), ProfessionalTheme()};
    for (int t = 0; t < 2; ++t) {
        const QString prefix = t == 0 ? QString() : QStringLiteral("PX4");
        out.push_back({prefix + QStringLiteral("Toolbar"),
                       CopyPart(RenderStrip(themes[t], -1), QRect(0, 0, kToolbarWidth, kToolbarHeight))});
        for (int step = t == 0 ? 0 : 2; step < 5; ++step) {
            const Highlight h = kHighlights[step];
            QImage lit = CopyPart(RenderStrip(themes[t], step), QRect(h.left, 0, h.width, kToolbarHeight));
            out.push_back({prefix + QStringLiteral("Toolbutt%1").arg(step + 1), lit});
        }
    }
    out.push_back({QStringLiteral("WindyMascot"), MascotSprite(true)});
    out.push_back({QStringLiteral("WindyMascotB"), MascotSprite(false)});
    return out;
}

} // namespace resgen
