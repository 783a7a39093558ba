#pragma once
// The program's short sounds, synthesised: 16-bit mono PCM at 22050 Hz in WAV files.

#include <QByteArray>
#include <QString>
#include <vector>

namespace resgen {

struct NamedSound {
    QString name;
    QByteArray wav;
};

std::vector<NamedSound> Sounds(); // wavClick1, wavClick2, wavGlide, wavShred, wavUpload, wavWebTurn, wavMate

} // namespace resgen
