/*
 * Synthesises the program's short sound effects as mono samples at 22050 per second and packs each
 * one as a 16-bit PCM WAV. Each effect is built from Tone (a pitched, gliding and decaying sine
 * with optional harmonics) and Breath (low-pass-filtered noise), layered by Mix at time offsets;
 * Silence pre-sizes the buffer when the length is known. ToWav normalises every effect to the same
 * peak and writes the RIFF header. All noise is seeded, so every run produces the same bytes.
 */
#include "Sounds.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace resgen {
namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;
using Samples = std::vector<double>;

Samples Silence(double seconds) { return Samples(std::size_t(seconds * kRate), 0.0); }

// A deterministic noise source, so that every run writes the same bytes.
struct Noise {
    std::uint32_t state = 0x1234567u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // Takes the top 24 bits of the state and scales them to the range -1 to just under 1.
        return (state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

void Mix(Samples& into, const Samples& sound, double at, double gain = 1.0)
{
    // The start is truncated to a whole sample, so 0.09 s becomes sample 1984. The buffer grows
    // with zeros whenever the added sound runs past its end.
    std::size_t start = std::size_t(at * kRate);
    if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0);
    for (std::size_t i = 0; i < sound.size(); ++i) into[start + i] += sound[i] * gain;
}

// A tone whose frequency moves from `f0` to `f1` (exponentially), with a quick attack and an
// exponential decay; `bright` adds the second and third harmonics.
Samples Tone(double seconds, double f0, double f1, double decay, double bright = 0.0, double vibrato = 0.0)
{
    Samples out(std::size_t(seconds * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate, u = t / seconds;
        // The pitch moves exponentially: halfway through a 1100-to-1900 glide it is about 1446.
        // Because the phase is accumulated rather than computed from t, the pitch changes without
        // clicks. f0 must not be zero.
        double f = f0 * std::pow(f1 / f0, u) * (1.0 + vibrato * std::sin(kTau * 6.0 * t));
        phase += kTau * f / kRate;
        double attack = std::min(1.0, t / 0.004);
        // The envelope is a 4 ms rise, an exponential decay at rate `decay`, and a 10 ms ramp to
        // zero at the end, so the tone never stops abruptly.
        double env = attack * std::exp(-t * decay) * std::min(1.0, (seconds - t) / 0.01);
        out[i] = env * (std::sin(phase) + bright * (0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase)));
    }
    return out;
}

// Noise through a one-pole low-pass filter, shaped by `shape(u)` over its length.
template <typename Shape>
Samples Breath(double seconds, double smoothing, Shape shape, std::uint32_t seed)
{
    Samples out(std::size_t(seconds * kRate));
    Noise noise{seed};
    double y = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A one-pole low-pass filter: a smoothing near 1 keeps the hiss sharp, while a value like
        // 0.08 leaves a soft rush.
        y += smoothing * (noise.next() - y);
        out[i] = y * shape(double(i) / out.size());
    }
    return out;
}

Samples ClickUp()
{
    Samples s = Tone(0.07, 1100, 1900, 45, 0.3);
    Mix(s, Breath(0.012, 0.6, [](double u) { return 1 - u; }, 7), 0, 0.35);
    return s;
}

Samples ClickDown()
{
    Samples s = Tone(0.09, 620, 300, 40, 0.2);
    Mix(s, Tone(0.08, 150, 110, 35), 0, 0.7);
    return s;
}

Samples Glide()
{
    // A soft slide whistle over a puff of wind.
    const double len = 0.55;
    Samples s(std::size_t(len * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, u = t / len;
        // The pitch rises from 520 to 1080 at u = 0.4. Once u reaches 0.8, the sine's argument is
        // capped at π, so the pitch is back at 520 for the rest of the sound. A 7 Hz wobble of 12
        // Hz rides on top.
        double f = 520 + 560 * std::sin(M_PI * std::min(1.0, u * 1.25)) + 12 * std::sin(kTau * 7 * t);
        phase += kTau * f / kRate;
        double env = std::sin(M_PI * u);
        s[i] = 0.6 * env * (std::sin(phase) + 0.15 * std::sin(2 * phase));
    }
    Mix(s, Breath(len, 0.08, [](double u) { return std::sin(M_PI * u); }, 99), 0, 0.9);
    return s;
}

Samples Shred()
{
    // A buzzing saw that chews a few times.
    const double len = 0.85;
    Samples s(std::size_t(len * kRate));
    Noise noise{42};
    double phase = 0, y = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, u = t / len;
        double f = 95 + 25 * std::sin(kTau * 3 * t);
        // Here the phase is counted in cycles, not radians, so its fractional part directly gives
        // a sawtooth from -1 to 1.
        phase += f / kRate;
        double saw = 2 * (phase - std::floor(phase)) - 1;
        y += 0.25 * (noise.next() - y);
        // The absolute sine repeats every 1/7 s, which gives about six chews in 0.85 s. The square
        // root broadens each chew, and the gain stays between 0.55 and 1.
        double chew = 0.55 + 0.45 * std::pow(std::fabs(std::sin(M_PI * 7 * t)), 0.5);
        double env = std::min(1.0, t / 0.03) * std::min(1.0, (len - t) / 0.15);
        s[i] = env * chew * (0.45 * saw + 0.55 * y) * (1 - 0.3 * u);
    }
    return s;
}

Samples Upload()
{
    Samples s = Silence(0.65);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) Mix(s, Tone(0.22, notes[i], notes[i], 14, 0.4), 0.09 * i, 0.6);
    Mix(s, Breath(0.6, 0.15, [](double u) { return u * (1 - u) * 4; }, 5), 0, 0.35);
    return s;
}

Samples WebTurn()
{
    Samples s = Silence(0.45);
    double at = 0;
    for (int i = 0; i < 11; ++i) {
        Mix(s, Tone(0.018, 2400, 1800, 200, 0.3), at, 0.45);
        Mix(s, Breath(0.006, 0.7, [](double u) { return 1 - u; }, 11 + i), at, 0.3);
        // The gaps are 0.022 + 0.004 × |5 − i| seconds, for example 0.042 at i = 0 and 0.022 at i
        // = 5, so the ticks speed up toward the middle and slow down again.
        at += 0.022 + 0.004 * std::fabs(5 - i);
    }
    Mix(s, Tone(0.4, 330, 440, 4, 0.2, 0.01), 0, 0.18);
    return s;
}

Samples Mate()
{
    // A short, bright fanfare ending on a chord.
    Samples s = Silence(1.3);
    const double run[] = {392.0, 523.25, 659.25, 783.99};
    for (int i = 0; i < 4; ++i) Mix(s, Tone(0.2, run[i], run[i], 10, 0.5), 0.1 * i, 0.5);
    // The chord starts at 0.42 s, just after the last run note begins at 0.3 s, and rings long
    // with a slow decay.
    for (double f : {523.25, 659.25, 783.99, 1046.5}) Mix(s, Tone(0.85, f, f, 3.2, 0.35, 0.004), 0.42, 0.28);
    return s;
}

QByteArray ToWav(Samples s)
{
    // Normalise to a comfortable level, with a short fade at both ends.
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // The peak starts at a tiny positive value so that an all-silent sound cannot divide by zero.
    // The gain scales the loudest sample to 0.55.
    const double gain = 0.55 / peak;
    QByteArray pcm;
    pcm.reserve(int(s.size() * 2));
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Fades in over the first 40 samples and out over the last 40, removing any step at either
        // end.
        double fade = std::min({1.0, i / 40.0, (s.size() - 1 - i) / 40.0});
        auto v = std::int16_t(std::lround(std::clamp(s[i] * gain * fade, -1.0, 1.0) * 32767));
        char bytes[2];
        qToLittleEndian(v, bytes);
        pcm.append(bytes, 2);
    }
    QByteArray wav;
    auto u32 = [&](std::uint32_t v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](std::uint16_t v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF", 4);
    // The RIFF size counts everything after this field: the 4 bytes of "WAVE", the 24-byte format
    // chunk and the 8-byte data header, which make 36, plus the PCM bytes.
    u32(36 + pcm.size());
    wav.append("WAVEfmt ", 8);
    u32(16);
    u16(1);            // PCM
    u16(1);            // mono
    u32(kRate);
    u32(kRate * 2);    // bytes per second
    u16(2);            // block align
    u16(16);           // bits per sample
    wav.append("data", 4);
    u32(pcm.size());
    wav.append(pcm);
    return wav;
}

} // namespace

// Each sound is stored under the name it is paired with here.
std::vector<NamedSound> Sounds()
{
    return {{QStringLiteral("wavClick1"), ToWav(ClickUp())},
            {QStringLiteral("wavClick2"), ToWav(ClickDown())},
            {QStringLiteral("wavGlide"), ToWav(Glide())},
            {QStringLiteral("wavShred"), ToWav(Shred())},
            {QStringLiteral("wavUpload"), ToWav(Upload())},
            {QStringLiteral("wavWebTurn"), ToWav(WebTurn())},
            {QStringLiteral("wavMate"), ToWav(Mate())}};
}

} // namespace resgen
