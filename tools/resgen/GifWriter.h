#pragma once
// A minimal GIF89a writer: one frame, one global palette of up to 256 colours. Qt reads GIF but
// cannot write it, and the logo button that pages link to must be a GIF.

#include <QByteArray>
#include <QImage>

namespace resgen {

// Reduces `image` to at most 256 colours and encodes it.
QByteArray EncodeGif(const QImage& image);

} // namespace resgen
