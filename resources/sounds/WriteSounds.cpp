// Build tool: writes the client's short sounds as 16-bit mono PCM WAV files
// into the folder given as the only argument: "disconnect.wav" (a falling
// two-tone chime, played when a link drops), "Global.wav" (three short beeps,
// played by the price alarm) and "RirAzoMsg.wav" (a rising two-tone chime,
// played when the automatic orders' commodity moves beyond its range). The sounds are generated here so
// the tree ships no recorded audio.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kVolume = 0.4;  // of full scale
constexpr double kFadeSecs = 0.01;  // rise and fall of each tone, against clicks

struct Tone
{
    double hertz;  // 0 for a pause
    double seconds;
};

void appendTone(std::vector<int16_t>& samples, const Tone& tone)
{
    const int count = static_cast<int>(tone.seconds * kSampleRate);
    const int fade = static_cast<int>(kFadeSecs * kSampleRate);
    for (int i = 0; i < count; ++i) {
        double gain = kVolume;
        if (i < fade)
            gain *= double(i) / fade;
        else if (count - i < fade)
            gain *= double(count - i) / fade;
        const double value = tone.hertz > 0 ? gain * std::sin(2 * kPi * tone.hertz * i / kSampleRate) : 0.0;
        samples.push_back(static_cast<int16_t>(std::lround(value * 32767)));
    }
}

void putLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool writeWav(const std::string& path, const std::vector<Tone>& tones)
{
    std::vector<int16_t> samples;
    for (const Tone& tone : tones)
        appendTone(samples, tone);
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out += "RIFF";
    putLe(out, 36 + dataBytes, 4);
    out += "WAVE";
    out += "fmt ";
    putLe(out, 16, 4);              // size of the format block
    putLe(out, 1, 2);               // PCM
    putLe(out, 1, 2);               // mono
    putLe(out, kSampleRate, 4);
    putLe(out, kSampleRate * 2, 4); // bytes per second
    putLe(out, 2, 2);               // bytes per frame
    putLe(out, 16, 2);              // bits per sample
    out += "data";
    putLe(out, dataBytes, 4);
    for (int16_t sample : samples)
        putLe(out, static_cast<uint16_t>(sample), 2);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = writeWav(folder + "/disconnect.wav", {{880, 0.15}, {0, 0.03}, {587, 0.25}})
        && writeWav(folder + "/Global.wav", {{1000, 0.12}, {0, 0.08}, {1000, 0.12}, {0, 0.08}, {1000, 0.12}})
        && writeWav(folder + "/RirAzoMsg.wav", {{587, 0.12}, {0, 0.03}, {880, 0.2}});
    if (!ok)
        std::fprintf(stderr, "could not write the sounds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
