// Makes the alarm sounds the program plays: short tones, one pattern per alarm kind so an operator
// tells them apart by ear, written as 16-bit mono PCM WAV files into the folder given.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 16000;
constexpr double kLevel = 0.45;
// Each note fades in and out over this long, so it starts and ends without a click.
constexpr double kFadeSeconds = 0.01;
constexpr double kPi = 3.14159265358979323846;

// A note sweeps from one pitch to another; a pitch of 0 is silence.
struct Note
{
    double from;
    double to;
    double seconds;
};

struct Tone
{
    const char* file;
    std::vector<Note> notes;
};

const Tone kTones[] = {
    // Motion: two quick high beeps.
    {"motion.wav", {{880, 880, 0.15}, {0, 0, 0.08}, {880, 880, 0.15}}},
    // Camera masking: a rising sweep.
    {"cover.wav", {{600, 1000, 0.45}}},
    // Video loss: a falling pair of notes.
    {"lost.wav", {{784, 784, 0.22}, {523, 523, 0.32}}},
    // Alarm input: three short pulses.
    {"outAlarm.wav",
     {{1200, 1200, 0.09}, {0, 0, 0.06}, {1200, 1200, 0.09}, {0, 0, 0.06}, {1200, 1200, 0.09}}},
};

std::vector<int16_t> Samples(const std::vector<Note>& notes)
{
    std::vector<int16_t> out;
    for (const Note& n : notes) {
        const int count = static_cast<int>(n.seconds * kRate);
        double phase = 0;
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double pitch = n.from + (n.to - n.from) * i / count;
            phase += 2 * kPi * pitch / kRate;
            const double fade = std::min({1.0, t / kFadeSeconds, (n.seconds - t) / kFadeSeconds});
            const double value = pitch > 0 ? std::sin(phase) * kLevel * fade : 0.0;
            out.push_back(static_cast<int16_t>(std::lround(value * 32767)));
        }
    }
    return out;
}

void Put32(std::ofstream& f, uint32_t v)
{
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    f.write(b, 4);
}

void Put16(std::ofstream& f, uint16_t v)
{
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    f.write(b, 2);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const auto data = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    f.write("RIFF", 4);
    Put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1); // PCM
    Put16(f, 1); // mono
    Put32(f, kRate);
    Put32(f, kRate * sizeof(int16_t));
    Put16(f, sizeof(int16_t));
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, data);
    for (const int16_t s : samples)
        Put16(f, static_cast<uint16_t>(s));
    return static_cast<bool>(f);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const Tone& tone : kTones) {
        const std::string path = std::string(argv[1]) + "/" + tone.file;
        if (!WriteWav(path, Samples(tone.notes))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
