// A movie's sound through the software mixer: the samples the movie hands over are heard at the
// mix's rate once enough wait, extra channels are left out, a queue that runs dry plays silence
// instead of old samples, samples far ahead are dropped and the end releases the buffer.
#include "app/movie_sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/sound_mixer.h"

namespace velmora {
namespace {

constexpr std::size_t kFrameShare = 735;  // one 60 Hz frame of the 44100 Hz mix

// `seconds` of sample frames with `left` on channel 0, `right` on channel 1 and a loud value on
// every further channel.
std::vector<std::int16_t> tone(std::int32_t rate, std::int32_t channels, double seconds,
                               std::int16_t left, std::int16_t right) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(channels), 30000);
  for (std::size_t i = 0; i < frames; ++i) {
    samples[i * channels] = left;
    if (channels > 1) samples[i * channels + 1] = right;
  }
  return samples;
}

// Runs `frames` frames as a runner does (the update, then the frame's share of the mix) and
// returns the stereo mix.
std::vector<std::int16_t> play(CMovieSound& sound, CSoundMixer& mixer, int frames) {
  std::vector<std::int16_t> mix(static_cast<std::size_t>(frames) * kFrameShare * 2);
  for (int frame = 0; frame < frames; ++frame) {
    sound.update();
    mixer.mix(mix.data() + static_cast<std::size_t>(frame) * kFrameShare * 2, kFrameShare);
  }
  return mix;
}

std::int16_t left(const std::vector<std::int16_t>& mix, double seconds) {
  return mix.at(2 * static_cast<std::size_t>(seconds * 44100));
}
std::int16_t right(const std::vector<std::int16_t>& mix, double seconds) {
  return mix.at(2 * static_cast<std::size_t>(seconds * 44100) + 1);
}

TEST(MovieSound, HalfASecondOfToneIsHeardOnceFromTheStart) {
  struct SCase {
    std::int32_t rate;
    std::int32_t channels;
    std::int16_t expectedRight;
  };
  // Mono is heard on both sides; six channels through their first two.
  const SCase cases[] = {{44100, 2, -8000}, {22050, 1, 8000}, {48000, 6, -8000}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.rate);
    CSoundMixer mixer;
    CMovieSound sound(mixer);
    sound.begin(c.rate, c.channels);
    ASSERT_TRUE(sound.playing());
    const std::vector<std::int16_t> samples = tone(c.rate, c.channels, 0.5, 8000, -8000);
    sound.write(samples.data(), samples.size() / static_cast<std::size_t>(c.channels));
    const std::vector<std::int16_t> mix = play(sound, mixer, 60);
    EXPECT_EQ(left(mix, 0.0), 8000);
    EXPECT_EQ(right(mix, 0.0), c.expectedRight);
    EXPECT_EQ(left(mix, 0.25), 8000);
    EXPECT_EQ(right(mix, 0.45), c.expectedRight);
    // Heard once: after the tone the dry queue gives silence, not the tone again.
    EXPECT_EQ(left(mix, 0.55), 0);
    EXPECT_EQ(left(mix, 0.75), 0);
    EXPECT_EQ(left(mix, 0.95), 0);
    sound.end();
    EXPECT_FALSE(sound.playing());
    EXPECT_EQ(mixer.bufferCount(), 0U);
  }
}

TEST(MovieSound, SamplesFarAheadOfTheMixAreDroppedOldestFirst) {
  CSoundMixer mixer;
  CMovieSound sound(mixer);
  sound.begin(8000, 1);
  const std::vector<std::int16_t> early = tone(8000, 1, 1.0, 1000, 0);
  const std::vector<std::int16_t> late = tone(8000, 1, 4.0, 2000, 0);
  sound.write(early.data(), early.size());
  sound.write(late.data(), late.size());
  const std::vector<std::int16_t> mix = play(sound, mixer, 30);
  EXPECT_EQ(left(mix, 0.3), 2000);
}

TEST(MovieSound, TheSoundWaitsForTwoHalvesOfSamples) {
  CSoundMixer mixer;
  CMovieSound sound(mixer);
  sound.begin(44100, 2);
  const std::vector<std::int16_t> part = tone(44100, 2, 0.1, 8000, 8000);
  sound.write(part.data(), part.size() / 2);
  EXPECT_EQ(left(play(sound, mixer, 6), 0.05), 0);
  sound.write(part.data(), part.size() / 2);
  EXPECT_EQ(left(play(sound, mixer, 6), 0.05), 8000);
}

TEST(MovieSound, NothingPlaysWithoutAUsableFormatOrAfterTheEnd) {
  CSoundMixer mixer;
  CMovieSound sound(mixer);
  sound.begin(0, 2);
  EXPECT_FALSE(sound.playing());
  const std::vector<std::int16_t> samples = tone(44100, 2, 0.3, 8000, 8000);
  sound.write(samples.data(), samples.size() / 2);
  EXPECT_EQ(mixer.bufferCount(), 0U);
  sound.begin(44100, 2);
  sound.write(samples.data(), samples.size() / 2);
  sound.end();
  sound.write(samples.data(), samples.size() / 2);
  EXPECT_EQ(left(play(sound, mixer, 12), 0.05), 0);
}

}  // namespace
}  // namespace velmora
