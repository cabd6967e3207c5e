// The players on the mixer, frame by frame as a headless run drives them: the players' update,
// then (in the first frame) the tag that starts the sound, then the frame's share of samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "memory_sound.h"
#include "sound/sound_mixer.h"
#include "sound/sound_player.h"
#include "sound_fixtures.h"

namespace velmora {
namespace {

constexpr std::size_t kSecond = 44100;

struct SRun {
  std::vector<std::int16_t> output;
  // The frame whose update ran the finish action; 0 when it never ran.
  int finishFrame = 0;
};

std::size_t samplesOfFrame(int frame) {
  return static_cast<std::size_t>(frame) * kSecond / 60 -
         static_cast<std::size_t>(frame - 1) * kSecond / 60;
}

SRun runFrames(CSoundMixer& mixer, CSoundPlayer& player, bool loop, int frames) {
  SRun run;
  int current = 0;
  player.setFinishAction([&run, &current] { run.finishFrame = current; });
  for (current = 1; current <= frames; ++current) {
    if (current == 1)
      EXPECT_FALSE(player.play(loop));
    else
      player.update();
    std::vector<std::int16_t> chunk(samplesOfFrame(current) * 2);
    mixer.mix(chunk.data(), samplesOfFrame(current));
    run.output.insert(run.output.end(), chunk.begin(), chunk.end());
  }
  return run;
}

TEST(SoundPlayer, StreamsASoundOnceAndFinishesTwoRefillsAfterItsEnd) {
  CSoundMixer mixer;
  CSoundPlayer player(mixer);
  const auto samples = testing::ramp(kSecond * 3 / 2, 2);
  ASSERT_FALSE(
      player.open(std::make_shared<testing::CMemorySound>(testing::pcm16(samples)), false));
  const SRun run = runFrames(mixer, player, false, 150);
  // The second half was refilled in frame 2 (the end, countdown 2), the first in frame 61
  // (countdown 1) and the second again in frame 121 (0: finished).
  EXPECT_EQ(run.finishFrame, 121);
  EXPECT_EQ(player.getState(), ISoundPlayer::kStopped);
  ASSERT_GE(run.output.size(), samples.size() + 100);
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), run.output.begin()));
  EXPECT_TRUE(std::all_of(run.output.begin() + static_cast<long>(samples.size()), run.output.end(),
                          [](std::int16_t s) { return s == 0; }));
}

TEST(SoundPlayer, LoopsSeamlesslyAndNeverFinishes) {
  CSoundMixer mixer;
  CSoundPlayer player(mixer);
  const auto samples = testing::ramp(kSecond * 3 / 10, 2);
  ASSERT_FALSE(
      player.open(std::make_shared<testing::CMemorySound>(testing::pcm16(samples)), false));
  const SRun run = runFrames(mixer, player, true, 240);
  EXPECT_EQ(run.finishFrame, 0);
  EXPECT_EQ(player.getState(), ISoundPlayer::kLooping);
  for (std::size_t i = 0; i < run.output.size(); i += 997)
    ASSERT_EQ(run.output[i], samples[i % samples.size()]) << i;
}

TEST(SoundPlayer, ALoopThatYieldsNothingEndsTheSound) {
  CSoundMixer mixer;
  CSoundPlayer player(mixer);
  auto sound =
      std::make_shared<testing::CMemorySound>(testing::pcm16(testing::ramp(kSecond / 2, 2)));
  sound->emptyAfterRewind = true;
  ASSERT_FALSE(player.open(sound, false));
  const SRun run = runFrames(mixer, player, true, 100);
  EXPECT_EQ(run.finishFrame, 61);
}

TEST(SoundPlayer, AWholeBufferFinishesInTheFrameAfterItsLastSample) {
  CSoundMixer mixer;
  CSoundPlayer player(mixer);
  const auto samples = testing::ramp(kSecond / 10, 2);  // 4410 frames: the end of frame 6
  ASSERT_FALSE(player.open(std::make_shared<testing::CMemorySound>(testing::pcm16(samples)), true));
  const SRun run = runFrames(mixer, player, false, 20);
  EXPECT_EQ(run.finishFrame, 7);
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), run.output.begin()));
}

TEST(SoundPlayer, FailuresAndStops) {
  CSoundMixer mixer;
  {
    CSoundPlayer player(mixer);
    EXPECT_TRUE(player.play(false));  // no buffer
    ASSERT_FALSE(player.open(std::make_shared<testing::CMemorySound>(""), false));
    EXPECT_TRUE(player.play(false));  // a first read of nothing
  }
  {
    CSoundPlayer player(mixer);
    auto sound =
        std::make_shared<testing::CMemorySound>(testing::pcm16(testing::ramp(kSecond * 4, 2)));
    ASSERT_FALSE(player.open(sound, false));
    sound->failReads = false;
    ASSERT_FALSE(player.play(true));
    sound->failReads = true;
    player.update();  // a read error stops the player without a finish
    EXPECT_EQ(player.getState(), ISoundPlayer::kStopped);
  }
  EXPECT_EQ(mixer.bufferCount(), 0U);
  CSoundPlayer::CSilence silence;
  char bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(silence.read(bytes, 4), 4);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(silence.getDataSize(), 176400U);
  EXPECT_TRUE(silence.open(nullptr));
}

}  // namespace
}  // namespace velmora
