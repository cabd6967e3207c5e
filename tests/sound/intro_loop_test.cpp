// The intro-plus-loop stream: a file whose stem ends in "_a" continues with its "_b" file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "sound/sound_source.h"
#include "sound/vorbis.h"
#include "sound/wave.h"
#include "sound_fixtures.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

// open returns false on success, as the EXPECT_FALSE shows. The file is returned as a shared
// pointer so the sound source opened from it can keep it.
std::shared_ptr<CFile> openFile(const std::string& path) {
  auto file = std::make_shared<CFile>();
  EXPECT_FALSE(file->open(path)) << path;
  return file;
}

// Makes exactly one read call. The results expect the intro and its loop to come back together
// from that single call. A result of zero or below gives an empty string.
std::string readAll(ISound& sound, std::int32_t limit) {
  std::string out(static_cast<std::size_t>(limit), '\0');
  const std::int32_t got = sound.read(out.data(), limit);
  out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return out;
}

// A continuation is found only when the file name, without its last extension, ends in "_a". A
// directory named "dir_a" does not count, and neither does "x_a.tar.gz", whose name without its
// last extension is "x_a.tar". An empty prefix before "_a" is allowed.
TEST(IntroLoop, LoopPartNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"title_a.ogg", "title_b.ogg"},
      {"bgm/x_a.wav", "bgm/x_b.wav"},
      {"x_a", "x_b"},
      {"x_b.ogg", ""},
      {"xa.ogg", ""},
      {"_a.ogg", "_b.ogg"},
      {"dir_a/x.ogg", ""},
      {"x_a.tar.gz", ""},
  };
  for (const auto& [name, loop] : cases) EXPECT_EQ(continuationName(name), loop) << name;
}

// The "_b" file is written first so that it is already there when the intro opens. Here the intro
// has 8 bytes of PCM and the loop 12, so one read of 100 returns 20 bytes. After rewind, playback
// starts at the loop, not at the intro.
TEST(IntroLoop, WaveIntroContinuesWithItsLoopAndRewindsToTheLoop) {
  TemporaryDirectory directory;
  const std::string intro = testing::pcm16({1, 1, 2, 2});
  const std::string loop = testing::pcm16({7, 7, 8, 8, 9, 9});
  directory.write("m_b.wav", testing::wave16({7, 7, 8, 8, 9, 9}, 2));
  CWave wave;
  ASSERT_FALSE(wave.open(openFile(directory.write("m_a.wav", testing::wave16({1, 1, 2, 2}, 2)))));
  EXPECT_EQ(wave.getContinuationSize(), loop.size());
  EXPECT_EQ(readAll(wave, 100), intro + loop);
  wave.rewind();
  EXPECT_EQ(readAll(wave, 100), loop);
}

// Covers both a loop file that is missing and one whose header is not a valid WAV. In both cases
// the continuation size is 0 and only the intro's 4 bytes are read.
TEST(IntroLoop, MissingOrBrokenLoopPartEndsTheIntroNormally) {
  for (const bool broken : {false, true}) {
    TemporaryDirectory directory;
    if (broken) directory.write("x_b.wav", "RIFF....not a wave");
    CWave wave;
    ASSERT_FALSE(wave.open(openFile(directory.write("x_a.wav", testing::wave16({3, 3}, 2)))));
    EXPECT_EQ(wave.getContinuationSize(), 0U);
    EXPECT_EQ(readAll(wave, 100), testing::pcm16({3, 3}));
    // At its end the stream stays ended: the intro does not start again.
    EXPECT_EQ(readAll(wave, 100), "");
  }
}

// Each tone is stereo 16-bit, so every frame is 4 bytes: 4410 frames make 17640 bytes and 8820
// frames make 35280. The same intro saved under "plain.ogg" is decoded alone as the reference for
// the joined stream.
TEST(IntroLoop, VorbisIntroContinuesWithItsLoop) {
  TemporaryDirectory directory;
  const std::string introFile = testing::oggFile(testing::tone(4410, 2, 440, 8000), 2);
  const std::string loopFile = testing::oggFile(testing::tone(8820, 2, 660, 8000), 2);
  ASSERT_FALSE(introFile.empty());
  const std::string introPath = directory.write("v_a.ogg", introFile);
  const std::string loopPath = directory.write("v_b.ogg", loopFile);

  // The same intro under a name without "_a" gives the intro alone.
  CVorbis intro;
  ASSERT_FALSE(intro.open(openFile(directory.write("plain.ogg", introFile))));
  CVorbis loop;
  ASSERT_FALSE(loop.open(openFile(loopPath)));
  const std::string introBytes = readAll(intro, 1 << 20);
  const std::string loopBytes = readAll(loop, 1 << 20);
  // 1 << 20 bytes is more than either stream, so a shorter result would mean the decode came up
  // short.
  ASSERT_EQ(introBytes.size(), 4410U * 4);
  ASSERT_EQ(loopBytes.size(), 8820U * 4);

  CVorbis joined;
  ASSERT_FALSE(joined.open(openFile(introPath)));
  EXPECT_EQ(joined.getContinuationSize(), loopBytes.size());
  // The join is seamless: the loop's first sample follows the intro's last.
  EXPECT_EQ(readAll(joined, 1 << 20), introBytes + loopBytes);
  // As with WAV, rewinding a joined Vorbis stream starts it again from the loop.
  joined.rewind();
  EXPECT_EQ(readAll(joined, 1 << 20), loopBytes);
}

}  // namespace
}  // namespace velmora
