// Sound objects: handles, gains that multiply, fades and pan as tweens, clean-up of finished
// sounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sound/sound_manager.h"
#include "sound/sound_mixer.h"
#include "sound_fixtures.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

// Both managers share one mixer, one loader registry and the `all` list. one.wav is 0.1 s long
// (4410 frames) and long.wav is 3 s.
class SoundManager : public ::testing::Test {
 protected:
  SoundManager() {
    loaders->registerLoader(std::make_shared<CWaveLoader>());
    directory.write("one.wav", testing::wave16(testing::ramp(4410, 2), 2));
    directory.write("long.wav", testing::wave16(testing::ramp(44100 * 3, 2), 2));
  }

  std::string path(const std::string& name) { return directory.path() + "/" + name; }
  std::int32_t volumeOf(CSoundManager::Handle handle) { return music.effectiveVolume(handle); }

  TemporaryDirectory directory;
  CSoundMixer mixer;
  std::shared_ptr<CSoundLoaders> loaders =
      std::make_shared<CSoundLoaders>(std::make_shared<CFileFactory>());
  std::vector<CSoundManager*> all;
  // Declared after `mixer`, `loaders` and `all` because members are built in declaration order.
  CSoundManager music{std::make_shared<CSoundPlayerFactory>(mixer), loaders, all};
  CSoundManager effects{std::make_shared<CSoundPlayerFactory>(mixer), loaders, all};
};

// Handles count from 1, and a failed create returns 0 without using up a number. An unknown handle
// gives a gain of -1 and isPlaying 0, play returns true (failure), and stop does nothing. Created
// without playing, handle 1 is removed when handle 2 is created.
TEST_F(SoundManager, HandlesStartAtOneAndUnknownOnesDoNothing) {
  EXPECT_EQ(music.create(path("missing"), false), 0);
  EXPECT_EQ(music.create(path("long"), false), 1);
  EXPECT_EQ(music.getGain(1, 0), 1000);
  EXPECT_EQ(music.create(path("long.wav"), false), 2);
  // A sound that is not playing counts as finished when the next one is created.
  EXPECT_EQ(music.getGain(1, 0), -1);
  EXPECT_EQ(music.getGain(7, 0), -1);
  EXPECT_EQ(music.isPlaying(7), 0);
  EXPECT_TRUE(music.play(7, 0, false));
  music.stop(7, 100);
  EXPECT_EQ(music.getGain(2, 0), 1000);
}

// The gains multiply in thousandths: 500 × 500 / 1000 = 250, then × 333 / 1000 = 83.25, which is
// stored as 83. Setting the channel gain back to 1000 restores 250, and playing does not change
// it.
TEST_F(SoundManager, GainsAndMasterVolumeMultiply) {
  const auto handle = music.create(path("long"), false);
  music.setMasterVolume(500);
  music.setGain(handle, CSoundManager::kTagGain, 500, 0);
  EXPECT_EQ(volumeOf(handle), 250);
  music.setGain(handle, CSoundManager::kChannelGain, 333, 0);
  EXPECT_EQ(volumeOf(handle), 83);  // 83.25 rounds down
  music.setGain(handle, CSoundManager::kChannelGain, 1000, 0);
  ASSERT_FALSE(music.play(handle, 0, true));
  EXPECT_EQ(volumeOf(handle), 250);
}

// The first updateTweens after play, at 2000, sets the start of the 1000 ms fade-in, so the gain
// reaches 250 at 2250 and 1000 at 3000. The 2000 ms fade-out likewise starts at 4000. It is 500 at
// 5000, and at 5999 the remaining 0.5 shows as 0.
TEST_F(SoundManager, FadesMoveOnTheFrameClock) {
  const auto handle = music.create(path("long"), false);
  ASSERT_FALSE(music.play(handle, 1000, true));
  EXPECT_EQ(music.getGain(handle, CSoundManager::kFadeGain), 0);
  // The first frame after the start fixes the schedule.
  const std::vector<std::pair<std::int64_t, std::int32_t>> fadeIn = {
      {2000, 0}, {2250, 250}, {2999, 999}, {3000, 1000}, {3100, 1000}};
  for (const auto& [now, gain] : fadeIn) {
    music.updateTweens(now);
    EXPECT_EQ(music.getGain(handle, CSoundManager::kFadeGain), gain) << now;
  }
  music.stop(handle, 2000);
  const std::vector<std::pair<std::int64_t, std::int32_t>> fadeOut = {
      {4000, 1000}, {5000, 500}, {5999, 0}, {6000, 0}};
  for (const auto& [now, gain] : fadeOut) {
    music.updateTweens(now);
    EXPECT_EQ(music.getGain(handle, CSoundManager::kFadeGain), gain) << now;
  }
  // The fade's end stopped the player; the object goes at the next create.
  EXPECT_EQ(music.isPlaying(handle), 0);
  EXPECT_EQ(music.getGain(handle, CSoundManager::kFadeGain), 0);
  effects.create(path("one"), true);
  EXPECT_EQ(music.getGain(handle, CSoundManager::kFadeGain), -1);
}

// The pan tween starts from the current pan of -400 at the first update (time 100). Halfway
// through, at 600, it is at 100, and it reaches 600 at time 1100.
TEST_F(SoundManager, PanMovesFromThePlayersPan) {
  const auto handle = music.create(path("long"), false);
  music.setPan(handle, -400, 0);
  EXPECT_EQ(music.getPan(handle), -400);
  music.setPan(handle, 600, 1000);
  for (const auto& [now, pan] :
       std::vector<std::pair<std::int64_t, std::int32_t>>{{100, -400}, {600, 100}, {1100, 600}}) {
    music.updateTweens(now);
    EXPECT_EQ(music.getPan(handle), pan) << now;
  }
}

// Stopping without a fade removes the object at once and releases its mixer buffer. Mixing all
// 4410 frames plays the second sound to its end. updateAll then marks it stopped, but it is kept
// until a create. That create can come from another manager, here music, as the shared `all` list
// makes possible.
TEST_F(SoundManager, StopWithoutFadeRemovesAtOnceAndFinishedSoundsGoAtTheNextCreate) {
  const auto first = effects.create(path("one"), true);
  ASSERT_FALSE(effects.play(first, 0, false));
  EXPECT_EQ(effects.isPlaying(first), 1);
  effects.stop(first, 0);
  EXPECT_EQ(effects.getGain(first, 0), -1);
  EXPECT_EQ(mixer.bufferCount(), 0U);

  const auto second = effects.create(path("one"), true);
  ASSERT_FALSE(effects.play(second, 0, false));
  std::vector<std::int16_t> samples(2 * 4410);
  mixer.mix(samples.data(), 4410);
  effects.updateAll();
  EXPECT_EQ(effects.isPlaying(second), 0);
  EXPECT_EQ(effects.getGain(second, 0), 1000);  // kept until the next create
  music.create(path("long"), false);
  EXPECT_EQ(effects.getGain(second, 0), -1);
}

}  // namespace
}  // namespace velmora
