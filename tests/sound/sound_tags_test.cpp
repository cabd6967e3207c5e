// The sound tags in a running engine, frame by frame with the headless timing and mix: what the
// mix holds, the variables, finish handlers, waits and the recorded state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "sound/sound_mixer.h"
#include "sound/sound_system.h"
#include "sound_fixtures.h"

namespace velmora {
namespace {

// A constant tone: every frame holds `level` on both channels.
std::string flatWave(std::size_t frames, std::int16_t level = 10000) {
  // Each sample frame holds one left and one right value, interleaved. So `frames` sample frames
  // need `frames * 2` values, the layout that `left()` and `right()` read back.
  return testing::wave16(std::vector<std::int16_t>(frames * 2, level), 2);
}

// The fixture owns the mixer and wires a CSoundSystem between it and the engine. It appends every
// frame's mixed samples to `mix`, so a test can look up any sample frame since boot.
class SoundTags : public EngineTest {
 protected:
  void bootWithSound(const std::string& script) {
    write("main.iet", script);
    // The script file is written before the engine is built, and the sound system is built on the
    // engine and mixer. It is then attached before `boot()`, so the host is in place for the first
    // frame's tags.
    engine = std::make_unique<CVelmora>(input, &host);
    sound = std::make_unique<CSoundSystem>(*engine, mixer);
    engine->attachSoundHost(sound.get());
    ASSERT_FALSE(engine->boot());
  }

  void TearDown() override {
    // The engine is detached before `sound` is destroyed, so it never keeps a pointer to a
    // destroyed sound system. A test that resets `engine` itself leaves nothing to detach here.
    if (engine) engine->attachSoundHost(nullptr);
    sound.reset();
    EngineTest::TearDown();
  }

  // One frame with `keys` held: the engine's update, then the frame's share of the mix.
  void soundFrame(const std::set<int>& keys = {}) {
    frame(keys);
    // The share of frame n is floor(n * 44100 / 60) - floor((n - 1) * 44100 / 60). Since 44100 /
    // 60 is exactly 735, every frame mixes 735 sample frames: frame 1 covers sample frames 0 to
    // 734, frame 2 covers 735 to 1469.
    const std::size_t count = frameNumber * 44100 / 60 - (frameNumber - 1) * 44100 / 60;
    // Two values per sample frame, because the mix is interleaved stereo.
    std::vector<std::int16_t> chunk(count * 2);
    mixer.mix(chunk.data(), count);
    mix.insert(mix.end(), chunk.begin(), chunk.end());
  }

  void soundFrames(int count) {
    for (int i = 0; i < count; ++i) soundFrame();
  }

  // `at()` throws for a sample frame past what has been mixed, instead of reading out of range.
  std::int16_t left(std::size_t sampleFrame) { return mix.at(2 * sampleFrame); }
  std::int16_t right(std::size_t sampleFrame) { return mix.at(2 * sampleFrame + 1); }

  CSoundMixer mixer;
  std::unique_ptr<CSoundSystem> sound;
  std::vector<std::int16_t> mix;
};

TEST_F(SoundTags, MusicVolumeGainAndPanReachTheMixInDecibels) {
  write("m.wav", flatWave(44100 * 3));
  bootWithSound("[var name=s.bgmvol data=500][splay file=m gain=500 pan=500][stop]");
  soundFrames(2);
  // The master volume follows `s.bgmvol` from the next frame on: frame 1 plays at the tag's
  // gain alone, frame 2 at 250 per mille, -1204 mB on both sides, and the pan of 500 takes
  // 602 more off the left.
  EXPECT_EQ(right(10), std::lrint(10000 * std::pow(10.0, -602 / 2000.0)));
  // Sample frame 10 falls in frame 1 and sample frame 745 in frame 2. A level in millibels scales
  // the amplitude by 10^(mB / 2000), so -602 is about half and -1204 about a quarter. The right
  // side is untouched by a positive pan.
  EXPECT_EQ(right(745), std::lrint(10000 * std::pow(10.0, -1204 / 2000.0)));
  EXPECT_EQ(left(745), std::lrint(10000 * std::pow(10.0, -1806 / 2000.0)));
  // 500 per mille of the music variable times the tag's 500 per mille gives 250.
  EXPECT_EQ(sound->music().effectiveVolume(sound->musicHandle()), 250);
  EXPECT_TRUE(sound->recorded().music);
  // The recorded music tag keeps its parameters as the texts the script wrote.
  EXPECT_EQ(sound->recorded().musicRecord.parameters.at("gain"), "500");
}

TEST_F(SoundTags, FadeInStartsSilentAndFadeOutEndsInSilence) {
  write("m.wav", flatWave(44100 * 5));
  bootWithSound("[splay file=m.wav time=1000][wait time=2000][sfadeout time=1000][stop]");
  soundFrames(200);
  // The fade-in starts from zero, so the very first sample is silent.
  EXPECT_EQ(left(0), 0);
  // Frame 2 fixes the fade's start; a second later it is at full volume.
  const std::size_t fullAt = 62 * 44100 / 60;
  // 62 * 735 = 45570, the first sample frame of frame 63, one second after frame 2.
  EXPECT_EQ(left(fullAt), 10000);
  // 30 * 735 = 22050, the start of frame 31, which lies half-way into the fade-in.
  EXPECT_LT(left(30 * 44100 / 60), 10000);
  EXPECT_GT(left(30 * 44100 / 60), 0);
  // 200 frames outlast the one-second fade-in, the two-second wait and the one-second fade-out. So
  // the last sample is silent, and the stopped music is no longer recorded.
  EXPECT_EQ(left(mix.size() / 2 - 1), 0);
  EXPECT_FALSE(sound->recorded().music);
}

TEST_F(SoundTags, EffectsOnChannelsFinishHandlersAndWaits) {
  // 4410 sample frames are exactly six frames of 735.
  write("se.wav", flatWave(4410, 2000));  // ends with frame 6's share
  bootWithSound(
      "[seplay id=a file=se][setonsoundfinish id=a label=done][wait se=a]"
      "[var name=t.waited data=1][stop]\n*done\n[var name=t.finished data=1][stop]");
  soundFrames(2);
  // After two frames the effect is still sounding, so the finish label has not run yet. The effect
  // plays at its file's level of 2000, with no gain.
  EXPECT_EQ(var("t.finished"), "");
  EXPECT_EQ(left(100), 2000);
  // This brings the run to seven frames, one past the frame whose mix reached the effect's last
  // sample.
  soundFrames(5);
  // The buffer stopped during frame 6's mix; frame 7's update ran the handler.
  EXPECT_EQ(var("t.finished"), "1");
  // A finished channel has no handle left, and reads -1.
  EXPECT_EQ(sound->channelHandle("a"), -1);
}

TEST_F(SoundTags, SecondEffectOnAChannelCutsTheFirstAndChannelGainsFollowVariables) {
  write("a.wav", flatWave(44100, 1000));
  write("b.wav", flatWave(44100, 3000));
  bootWithSound("[seplay id=x file=a][seplay id=x file=b loop=1][stop]");
  soundFrames(2);
  // The second `seplay` on channel x replaced the first, so only b's level of 3000 is heard.
  EXPECT_EQ(left(10), 3000);
  // Setting the channel's gain variable to 500 per mille takes -602 mB, about half, off the
  // channel from the next frame's mix.
  engine->variables().setInt("s.segain.x", 500);
  soundFrames(1);
  // 2 * 735 = 1470, the first sample frame of frame 3.
  const std::size_t thirdFrame = 2 * 44100 / 60;
  EXPECT_EQ(left(thirdFrame), std::lrint(3000 * std::pow(10.0, -602 / 2000.0)));
  // The channel is recorded once, although two tags played on it.
  EXPECT_EQ(sound->recorded().channels.count("x"), 1U);
}

TEST_F(SoundTags, SoundInfoDescribesTheMusicAndEveryChannel) {
  write("m.wav", flatWave(44100 * 3));
  bootWithSound(
      "[splay file=m gain=700 pan=-300][seplay id=b file=m loop=1 gain=400]"
      "[seplay id=a file=m][var name=t.all system=get_sound_info]"
      "[var name=t.one system=get_sound_info id=b][var name=t.none system=get_sound_info id=z]"
      "[stop]");
  soundFrames(1);
  // `playing` reads 2 for the looping channel b (loop=1) and 1 for a, which plays once; the music
  // reads 2. The channel list is in id order: a is index 0 although b was started first. An
  // unknown id (z) gives 0 and an empty gain.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"t.all.playing", "2"}, {"t.all.gain", "700"},   {"t.all.pan", "-300"},
      {"t.all.size", "2"},    {"t.all.0.id", "a"},     {"t.all.0.playing", "1"},
      {"t.all.1.id", "b"},    {"t.all.1.gain", "400"}, {"t.all.1.playing", "2"},
      {"t.one.playing", "2"}, {"t.one.gain", "400"},   {"t.none.playing", "0"},
      {"t.none.gain", ""}};
  for (const auto& [name, value] : expected) EXPECT_EQ(var(name), value) << name;
}

TEST_F(SoundTags, MissingFilesAreReported) {
  // Both tags name a file that does not exist. The first `takeConsole()` empties the console, so
  // only this frame's messages are checked.
  bootWithSound("[splay file=nothing][seplay id=q file=nothing][stop]");
  takeConsole();
  soundFrames(1);
  const std::string console = takeConsole();
  EXPECT_NE(
      console.find("[splay file=\"nothing\"] 指定されたファイルは見つからないか、非対応形式です。"),
      std::string::npos)
      << console;
  EXPECT_NE(console.find("[seplay file=\"nothing\"]"), std::string::npos) << console;
  // The two kinds report "nothing" differently: the music handle reads 0, the channel handle -1.
  EXPECT_EQ(sound->musicHandle(), 0);
  EXPECT_EQ(sound->channelHandle("q"), -1);
}

TEST_F(SoundTags, CrossFadeFadesOneOutWhileTheOtherFadesIn) {
  write("a.wav", flatWave(44100 * 6, 8000));
  write("b.wav", flatWave(44100 * 6, 4000));
  // The wait of 500 ms is 30 frames, so the cross-fade starts around frame 31. Its 3000 ms span
  // 180 frames.
  bootWithSound("[splay file=a][wait time=500][sxfade file=b time=3000][stop]");
  soundFrames(300);
  EXPECT_EQ(left(10), 8000);
  // Half-way through the fade both play at about half volume.
  const std::size_t middle = (31 + 90) * 44100 / 60;
  // 90 frames into the 180-frame fade, a sounds at about half of 8000 and b at about half of 4000.
  // The tolerance of 200 allows for the exact curve.
  EXPECT_NEAR(left(middle), 8000 / 2 + 4000 / 2, 200);
  // After 300 frames the fade is over and only b's 4000 remains.
  EXPECT_EQ(left(mix.size() / 2 - 1), 4000);
  EXPECT_EQ(sound->music().isPlaying(sound->previousMusicHandle()), 0);
}

TEST_F(SoundTags, SkippableEffectsAreLeftOutWhileSkipping) {
  struct SCase {
    const char* parameters;
    bool skipping;
    bool plays;
  };
  // Only the case that is both marked `skippable=1` and skipping leaves the second effect out. An
  // absent or zero `skippable`, or not skipping, plays it.
  for (const SCase& c : {SCase{"skippable=1", true, false}, SCase{"", true, true},
                         SCase{"skippable=1", false, true}, SCase{"skippable=0", true, true}}) {
    write("se.wav", flatWave(44100));
    bootWithSound(std::string("[seplay id=a file=se.wav loop=1][wait time=50]"
                              "[seplay id=a file=se.wav ") +
                  c.parameters + "][stop]");
    // Ctrl held is the control skip.
    const std::set<int> keys = c.skipping ? std::set<int>{0x11} : std::set<int>{};
    // Ten frames take the script past the 50 ms wait (three frames) to the second `seplay`.
    for (int i = 0; i < 10; ++i) soundFrame(keys);
    // The earlier sound on the channel is cut either way.
    EXPECT_EQ(sound->channelHandle("a") >= 0, c.plays) << c.parameters << " " << c.skipping;
    // Each case tears down in the same order as TearDown: detach, then the sound system, then the
    // engine. The next boot therefore starts fresh, and TearDown later finds no engine to detach.
    engine->attachSoundHost(nullptr);
    sound.reset();
    engine.reset();
  }
}

TEST_F(SoundTags, ALoopingEffectNeverFiresItsFinishHandler) {
  // A 4410-sample-frame loop comes round about 33 times in 200 frames of 735, yet each end only
  // rewinds.
  write("se.wav", flatWave(4410));
  bootWithSound(
      "[seplay id=a file=se loop=1][setonsoundfinish id=a label=done][stop]\n*done\n"
      "[var name=t.finished data=1][stop]");
  soundFrames(200);
  EXPECT_EQ(var("t.finished"), "");
  // An effect that is still looping reads 2.
  EXPECT_EQ(sound->effects().isPlaying(sound->channelHandle("a")), 2);
}

TEST_F(SoundTags, APlayDuringACrossFadeStopsBothPiecesAtOnce) {
  write("a.wav", flatWave(44100 * 6, 8000));
  write("b.wav", flatWave(44100 * 6, 4000));
  write("c.wav", flatWave(44100 * 6, 2000));
  // `splay` during the cross-fade stops both a and b at once, leaving only c.
  bootWithSound("[splay file=a][sxfade file=b time=3000][wait time=500][splay file=c][stop]");
  soundFrames(60);
  EXPECT_EQ(left(mix.size() / 2 - 1), 2000);
  // One buffer remains in the mixer, c's, so neither faded piece lingers.
  EXPECT_EQ(mixer.bufferCount(), 1U);
}

TEST_F(SoundTags, FadeAndPanTagsKeepTheRecordedTagsUpToDate) {
  write("m.wav", flatWave(44100 * 3));
  bootWithSound(
      "[splay file=m][sfade gain=300 time=100][span pan=-200]"
      "[seplay id=x file=m loop=1][sefade id=x gain=600][sepan id=x pan=700 time=100]"
      "[seplay id=y file=m loop=1][sestop id=y][seplay id=z file=m][stop]");
  // One frame runs the whole script, because it has no waits.
  soundFrame();
  const CSoundSystem::SRecordedState& recorded = sound->recorded();
  EXPECT_TRUE(recorded.music);
  // `sfade` and `span` rewrite the recorded music's gain and pan, even though the fade itself
  // takes 100 ms.
  EXPECT_EQ(recorded.musicRecord.get("gain"), "300");
  EXPECT_EQ(recorded.musicRecord.get("pan"), "-200");
  // y was stopped and z plays without loop=1, so neither has a record. Only x is kept.
  ASSERT_EQ(recorded.channels.size(), 1U);
  EXPECT_EQ(recorded.channels.at("x").get("gain"), "600");
  EXPECT_EQ(recorded.channels.at("x").get("pan"), "700");
}

}  // namespace
}  // namespace velmora
