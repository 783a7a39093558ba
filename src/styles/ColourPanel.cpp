/*
 * Converts between 0x00BBGGRR colours and QColor and shows one as a clickable swatch: setColour
 * stores the value and paints it as the frame's window background.
 */
#include "styles/ColourPanel.h"

#include <QMouseEvent>

namespace vantor {

QColor ToQColor(TColor colour)
{
    // Red is the low byte: 0x000000FF gives QColor(255, 0, 0); the top byte is dropped.
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

TColor FromQColor(const QColor& colour)
{
    return TColor(colour.blue()) << 16 | TColor(colour.green()) << 8 | TColor(colour.red());
}

ColourPanel::ColourPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // Starts black until the owner sets a colour.
    setColour(0);
}

void ColourPanel::setColour(TColor colour)
{
    colour_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(colour));
    setPalette(p);
}

void ColourPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Emits clicked only for a left-button release inside the panel, so pressing and dragging off
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(event);
}

} // namespace vantor
