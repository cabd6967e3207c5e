// The software mixer: volume and pan in hundredths of a decibel, resampling, looping and the end
// of a buffer played once, clamping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/decibels.h"
#include "sound/sound_mixer.h"
#include "sound_fixtures.h"

namespace velmora {
namespace {

// The buffer is prefilled with 12345 so that any sample the mixer leaves unwritten shows up. The
// output holds two interleaved samples per frame.
std::vector<std::int16_t> mixFrames(CSoundMixer& mixer, std::size_t frames) {
  std::vector<std::int16_t> out(frames * 2, 12345);
  mixer.mix(out.data(), frames);
  return out;
}

// Returns 0 from createBuffer on failure, and write returns false on success. bitsPerSample keeps
// the SPcmFormat default.
CSoundMixer::BufferId bufferOf(CSoundMixer& mixer, const std::vector<std::int16_t>& samples,
                               std::uint16_t channels, std::uint32_t rate = 44100) {
  SPcmFormat format;
  format.channels = channels;
  format.sampleRate = rate;
  const std::string bytes = testing::pcm16(samples);
  const auto id = mixer.createBuffer(format, bytes.size());
  EXPECT_NE(id, 0);
  EXPECT_FALSE(mixer.write(id, 0, bytes.data(), bytes.size()));
  return id;
}

// Volume 1000 is 0 mB and lower values follow 20·log10(v/1000)·100, so 500 gives -602. Values
// above 1000 stay at 0, and 0 or below gives -10000. For pan, p = 999 leaves 1/1000 on the other
// side, which is -60 dB, so the result is 6000.
TEST(Decibels, VolumeAndPanInHundredthsOfADecibel) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> volumes = {
      {2000, 0}, {1000, 0}, {500, -602}, {250, -1204}, {1, -6000}, {0, -10000}, {-5, -10000}};
  for (const auto& [v, mB] : volumes) EXPECT_EQ(volumeToMillibels(v), mB) << v;
  const std::vector<std::pair<std::int32_t, std::int32_t>> pans = {
      {1000, 10000}, {1500, 10000},   {500, 602},      {0, 0},
      {-500, -602},  {-1000, -10000}, {-2000, -10000}, {999, 6000}};
  for (const auto& [p, mB] : pans) EXPECT_EQ(panToMillibels(p), mB) << p;
}

// Gain is 10^(mB/2000). A positive pan attenuates only the left side and a negative pan only the
// right. For example, volume -602 with pan 0 gives about 0.5 on both sides: 5000 and -10000.
TEST(Mixer, AppliesVolumeAndPanPerSide) {
  struct SCase {
    std::int32_t volume;
    std::int32_t pan;
  };
  for (const SCase& c : {SCase{0, 0}, SCase{-602, 0}, SCase{0, 602}, SCase{-1204, -602},
                         SCase{0, 10000}, SCase{-10000, 0}}) {
    CSoundMixer mixer;
    const auto id = bufferOf(mixer, {10000, -20000, 10000, -20000}, 2);
    mixer.setVolume(id, c.volume);
    mixer.setPan(id, c.pan);
    mixer.play(id, false);
    // Three frames are mixed from a two-frame buffer, so out[4], the left sample of the third
    // frame, shows what follows the end of the buffer.
    const auto out = mixFrames(mixer, 3);
    const double gain = std::pow(10.0, c.volume / 2000.0);
    const double left = gain * (c.pan > 0 ? std::pow(10.0, -c.pan / 2000.0) : 1.0);
    const double right = gain * (c.pan < 0 ? std::pow(10.0, c.pan / 2000.0) : 1.0);
    EXPECT_EQ(out[0], std::lrint(10000 * left)) << c.volume << " " << c.pan;
    EXPECT_EQ(out[1], std::lrint(-20000 * right)) << c.volume << " " << c.pan;
    // After the last frame of a buffer played once: silence, and the buffer has stopped.
    EXPECT_EQ(out[4], 0);
    EXPECT_FALSE(mixer.isPlaying(id));
  }
}

// On the left, 30000 + 30000 clamps to 32767. On the right, the first buffer's 1, 2, 3 wrap around
// while the second gives -5 every frame: -4, -3, -2, then -4, -3. After 5 frames the first buffer
// is at frame 5 mod 3 = 2, which is 8 bytes.
TEST(Mixer, LoopsWrapAndSumsClamp) {
  CSoundMixer mixer;
  const auto first = bufferOf(mixer, {30000, 1, 30000, 2, 30000, 3}, 2);
  const auto second = bufferOf(mixer, {30000, -5, 30000, -5}, 2);
  mixer.play(first, true);
  mixer.play(second, true);
  const auto out = mixFrames(mixer, 5);
  const std::vector<std::int16_t> expected = {32767, -4,    32767, -3,    32767,
                                              -2,    32767, -4,    32767, -3};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(mixer.position(first), 2U * 4);
  // setPosition is shown to work on a stopped buffer and reads back in bytes.
  mixer.stop(first);
  mixer.setPosition(first, 0);
  EXPECT_EQ(mixer.position(first), 0U);
}

// 8-bit samples are unsigned around 128 and scaled by 256, so 10 becomes 2560. Because the output
// advances half a source frame per frame, it alternates source values and midpoints: 10, 15, 20,
// 25, 30. The last value is held for one more frame, then comes silence. The mono input appears on
// both sides.
TEST(Mixer, ReadsEightBitMonoAndResamplesLinearly) {
  CSoundMixer mixer;
  SPcmFormat format;
  format.channels = 1;
  format.bitsPerSample = 8;
  format.sampleRate = 22050;
  const auto id = mixer.createBuffer(format, 3);
  const std::uint8_t bytes[] = {128 + 10, 128 + 20, 128 + 30};
  ASSERT_FALSE(mixer.write(id, 0, bytes, 3));
  mixer.play(id, false);
  const auto out = mixFrames(mixer, 7);
  // Every output frame moves half a source frame; the last one holds past the end.
  const std::vector<std::int16_t> expected = {2560, 2560, 3840, 3840, 5120, 5120, 6400,
                                              6400, 7680, 7680, 7680, 7680, 0,    0};
  EXPECT_EQ(out, expected);
}

// createBuffer refuses 24-bit samples and a size of 3 bytes, returning 0 for both, but accepts 8
// bytes. write returns true, meaning failure, for a range past the end (4 + 8 > 8) and for an
// unknown id.
TEST(Mixer, RefusesUnplayableBuffersAndRangesOutside) {
  CSoundMixer mixer;
  SPcmFormat format;
  format.bitsPerSample = 24;
  EXPECT_EQ(mixer.createBuffer(format, 600), 0);
  format.bitsPerSample = 16;
  EXPECT_EQ(mixer.createBuffer(format, 3), 0);
  const auto id = mixer.createBuffer(format, 8);
  const char bytes[16] = {};
  EXPECT_TRUE(mixer.write(id, 4, bytes, 8));
  EXPECT_TRUE(mixer.write(id + 1, 0, bytes, 4));
  mixer.releaseBuffer(id);
  EXPECT_EQ(mixer.bufferCount(), 0U);
}

}  // namespace
}  // namespace velmora
