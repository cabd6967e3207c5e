// Sound benchmarks: mixing 16 playing sounds for one second of output, and decoding one minute
// of Ogg Vorbis through CVorbis next to the bare libvorbisfile decode of the same bytes.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tools/velmora-sound-gen/vorbis_encode.h"
#include "files/file.h"
#include "sound/sound_mixer.h"
#include "sound/vorbis.h"

namespace {

using velmora::CSoundMixer;
using velmora::SPcmFormat;

// Interleaved 16-bit samples, every channel of a frame holding the same value of amplitude 8000;
// the phase steps at 44100 Hz whatever rate the buffer is later given.
std::vector<std::int16_t> sine(std::size_t frames, int channels, double hertz) {
  std::vector<std::int16_t> out;
  out.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out.push_back(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hertz * i / 44100.0)));
  return out;
}

// 16 looping buffers of two seconds in a mix of formats (stereo and mono, 44100 and 22050 Hz,
// so half of them resample), each with its own volume and pan.
void BM_Mix16SoundsOneSecond(benchmark::State& state) {
  CSoundMixer mixer;
  // Formats cycle every four buffers: i=0 stereo 44100, i=1 mono 44100, i=2 stereo 22050, i=3 mono
  // 22050.
  for (int i = 0; i < 16; ++i) {
    SPcmFormat format;
    format.channels = static_cast<std::uint16_t>(i % 2 == 0 ? 2 : 1);
    format.sampleRate = i % 4 < 2 ? 44100 : 22050;
    // Two seconds of frames at the buffer's own rate, with a tone 50 Hz higher per buffer, from
    // 200 Hz up to 950 Hz for i=15.
    const auto samples = sine(format.sampleRate * 2, format.channels, 200 + 50 * i);
    // Sizes are in bytes, two per sample: a stereo 44100 Hz buffer holds 88200 frames, 176400
    // samples, 352800 bytes.
    const auto id = mixer.createBuffer(format, samples.size() * 2);
    (void)mixer.write(id, 0, samples.data(), samples.size() * 2);
    mixer.setVolume(id, -100 * i);
    mixer.setPan(id, (i - 8) * 500);
    mixer.play(id, true);
  }
  // Room for one second of interleaved stereo output, two samples per frame.
  std::vector<std::int16_t> out(2 * 44100);
  for (auto _ : state) {
    // One second of output, in the SDL callback's 1024-frame pieces.
    for (std::size_t done = 0; done < 44100; done += 1024)
      mixer.mix(out.data() + 2 * done, std::min<std::size_t>(1024, 44100 - done));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Mix16SoundsOneSecond)->Unit(benchmark::kMillisecond);

// One minute of stereo music at 44100 Hz, encoded once.
const std::vector<std::uint8_t>& minuteOfVorbis() {
  // The encoding runs once per process and is shared by both decode benchmarks, so neither times
  // it.
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::int16_t> pcm = sine(44100 * 60, 2, 330);
    const auto overtone = sine(44100 * 60, 2, 495);
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<std::int16_t>(pcm[i] / 2 + overtone[i] / 2);
    std::vector<std::uint8_t> out;
    velmora::encodeVorbis(pcm, 2, 44100, 0.4f, out);
    return out;
  }();
  return bytes;
}

// Holds its own copy of the bytes and reads them through a memory stream; if fmemopen fails the
// stream is left unset.
class CBenchFile : public velmora::CFile {
 public:
  explicit CBenchFile(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {
    std::FILE* stream = ::fmemopen(m_bytes.data(), m_bytes.size(), "rb");
    if (stream) m_stream.reset(stream, [](std::FILE* file) { std::fclose(file); });
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

void BM_DecodeMinuteOfVorbis(benchmark::State& state) {
  const auto& bytes = minuteOfVorbis();
  // 88200 bytes is half a second of 16-bit stereo at 44100 Hz.
  std::vector<char> buffer(88200);
  for (auto _ : state) {
    velmora::CVorbis vorbis;
    if (vorbis.open(std::make_shared<CBenchFile>(bytes))) state.SkipWithError("open failed");
    std::int64_t total = 0;
    for (std::int32_t got; (got = vorbis.read(buffer.data(), 88200)) > 0;) total += got;
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_DecodeMinuteOfVorbis)->Unit(benchmark::kMillisecond);

// Read position into the shared encoded bytes, restarted at zero by each iteration.
struct SCursor {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};

void BM_DecodeMinuteOfVorbisBare(benchmark::State& state) {
  const auto& bytes = minuteOfVorbis();
  const ov_callbacks callbacks = {
      [](void* target, std::size_t size, std::size_t count, void* source) -> std::size_t {
        auto* cursor = static_cast<SCursor*>(source);
        const std::size_t items = std::min(count, (cursor->bytes->size() - cursor->at) / size);
        std::memcpy(target, cursor->bytes->data() + cursor->at, items * size);
        cursor->at += items * size;
        return items;
      },
      nullptr, nullptr, nullptr};
  std::vector<char> buffer(88200);
  for (auto _ : state) {
    SCursor cursor{&bytes, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) != 0)
      state.SkipWithError("open failed");
    std::int64_t total = 0;
    int link = 0;
    // Little-endian, 16-bit, signed output, the same sample layout the mixer writes.
    for (long got; (got = ov_read(&file, buffer.data(), 88200, 0, 2, 1, &link)) > 0;) total += got;
    ov_clear(&file);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_DecodeMinuteOfVorbisBare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
