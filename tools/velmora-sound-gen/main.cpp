// velmora-sound-gen DIR: writes the demo game's sounds into DIR, synthesised from sine tones:
// a piece of music in two parts (bgm_a.ogg, an intro played once, then bgm_b.ogg, its loop), a
// second piece for the cross-fade (bgm_day.ogg), a chime effect (chime.wav) and a voice line
// (voice_welcome.ogg). The output is the same on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vorbis_encode.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

double noteHertz(int semitonesFromA4) {
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Adds a soft note (a sine with two quiet overtones) with an attack and an exponential decay.
void addNote(Samples& out, double start, double length, double hertz, double level) {
  const auto first = static_cast<std::size_t>(start * kRate);
  const auto count = static_cast<std::size_t>(length * kRate);
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.02);
    const double release = std::min(1.0, (length - t) / 0.05);
    const double envelope = attack * release * std::exp(-2.5 * t / length);
    const double phase = 2 * kPi * hertz * t;
    out[first + i] += level * envelope *
                      (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
  }
}

void addChord(Samples& out, double start, double length, std::initializer_list<int> notes,
              double level) {
  for (int note : notes) addNote(out, start, length, noteHertz(note), level);
}

std::vector<std::int16_t> toPcm(const Samples& samples) {
  std::vector<std::int16_t> pcm;
  pcm.reserve(samples.size());
  for (double s : samples)
    pcm.push_back(static_cast<std::int16_t>(std::lrint(std::max(-1.0, std::min(1.0, s)) * 32000)));
  return pcm;
}

bool writeBytes(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return true;
  const bool failed = std::fwrite(data, 1, size, file) != size;
  return std::fclose(file) != 0 || failed;
}

bool writeOgg(const std::string& path, const Samples& samples) {
  std::vector<std::uint8_t> bytes;
  return velmora::encodeVorbis(toPcm(samples), 1, kRate, 0.0f, bytes) ||
         writeBytes(path, bytes.data(), bytes.size());
}

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool writeWav(const std::string& path, const Samples& samples) {
  const std::vector<std::int16_t> pcm = toPcm(samples);
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  put(out, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
  put(out, 16, 4);
  put(out, 1, 2);  // integer PCM
  put(out, 1, 2);  // mono
  put(out, kRate, 4);
  put(out, kRate * 2, 4);
  put(out, 2, 2);
  put(out, 16, 2);
  for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
  put(out, dataBytes, 4);
  for (std::int16_t s : pcm) put(out, static_cast<std::uint16_t>(s), 2);
  return writeBytes(path, out.data(), out.size());
}

Samples silence(double seconds) {
  return Samples(static_cast<std::size_t>(seconds * kRate), 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora-sound-gen DIR\n");
    return 2;
  }
  const std::string dir = argv[1];

  // The intro climbs an A minor arpeggio; the loop circles Am F C G, one chord a second, each
  // note dying away inside its second so the loop joins without a click.
  Samples intro = silence(2.0);
  const int arpeggio[] = {-12, -9, -5, 0};
  for (int i = 0; i < 4; ++i) addNote(intro, i * 0.5, 0.5, noteHertz(arpeggio[i]), 0.25);
  Samples loop = silence(4.0);
  addChord(loop, 0.0, 1.0, {-12, -9, -5}, 0.15);
  addChord(loop, 1.0, 1.0, {-16, -12, -9}, 0.15);
  addChord(loop, 2.0, 1.0, {-21, -17, -14}, 0.15);
  addChord(loop, 3.0, 1.0, {-14, -10, -7}, 0.15);

  // The day piece: a brighter major melody over a plucked bass.
  Samples day = silence(4.0);
  const int melody[] = {3, 7, 10, 15, 14, 10, 7, 5};
  for (int i = 0; i < 8; ++i) addNote(day, i * 0.5, 0.5, noteHertz(melody[i]), 0.2);
  for (int i = 0; i < 4; ++i) addNote(day, i * 1.0, 1.0, noteHertz(i % 2 == 0 ? -21 : -14), 0.25);

  Samples chime = silence(0.6);
  addNote(chime, 0.0, 0.6, noteHertz(27), 0.35);
  addNote(chime, 0.0, 0.6, noteHertz(34), 0.2);

  // The voice: a gliding tone with a vowel-like shimmer, rising and falling like a phrase.
  Samples voice = silence(1.2);
  double phase = 0;
  for (std::size_t i = 0; i < voice.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double pitch = 180 + 60 * std::sin(kPi * t / 1.2) + 15 * std::sin(2 * kPi * 5 * t);
    phase += 2 * kPi * pitch / kRate;
    const double syllables = 0.5 + 0.5 * std::sin(2 * kPi * 3.5 * t);
    const double envelope = std::min(1.0, t / 0.05) * std::min(1.0, (1.2 - t) / 0.1);
    voice[i] = 0.3 * envelope * syllables *
               (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase));
  }

  const bool failed = writeOgg(dir + "/bgm_a.ogg", intro) || writeOgg(dir + "/bgm_b.ogg", loop) ||
                      writeOgg(dir + "/bgm_day.ogg", day) || writeWav(dir + "/chime.wav", chime) ||
                      writeOgg(dir + "/voice_welcome.ogg", voice);
  if (failed) {
    std::fprintf(stderr, "velmora-sound-gen: cannot write the sounds into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
