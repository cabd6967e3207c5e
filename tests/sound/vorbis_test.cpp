// The Ogg Vorbis reader: format, length, decoding, and damaged files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/file.h"
#include "sound/vorbis.h"
#include "sound_fixtures.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

// An open that returns false has succeeded, by this code's convention. The file is returned even
// when it failed, so the reader's own `open` shows the failure.
std::shared_ptr<CFile> openFile(const std::string& path) {
  auto file = std::make_shared<CFile>();
  EXPECT_FALSE(file->open(path)) << path;
  return file;
}

// Reads in 64 KiB pieces until a read returns 0 or less. The cap of 10000 reads bounds the loop,
// so a stream that never ends cannot hang the test.
std::int64_t drain(ISound& sound) {
  std::string buffer(65536, '\0');
  std::int64_t total = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t got = sound.read(buffer.data(), 65536);
    if (got <= 0) break;
    total += got;
  }
  return total;
}

TEST(Vorbis, ReportsTheFormatAndDecodesEverySample) {
  struct SCase {
    int channels;
    int rate;
    std::size_t frames;
  };
  TemporaryDirectory directory;
  // A mono 22050 Hz file and a stereo 44100 Hz one. For 12345 stereo frames the decoded size is
  // 12345 * 2 * 2 = 49380 bytes.
  for (const SCase& c : {SCase{1, 22050, 5000}, SCase{2, 44100, 12345}}) {
    const std::string path = directory.write(
        "t.ogg", testing::oggFile(testing::tone(c.frames, c.channels, 300, 9000, c.rate),
                                  c.channels, c.rate));
    CVorbis vorbis;
    ASSERT_FALSE(vorbis.open(openFile(path)));
    EXPECT_EQ(vorbis.getSampleRate(), static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(vorbis.getChannels(), c.channels);
    EXPECT_EQ(vorbis.getBitsPerSample(), 16);
    EXPECT_EQ(vorbis.getDataSize(), c.frames * c.channels * 2);
    EXPECT_EQ(drain(vorbis), static_cast<std::int64_t>(c.frames * c.channels * 2));
    // After `rewind()` the whole stream decodes again to the same byte count.
    vorbis.rewind();
    EXPECT_EQ(drain(vorbis), static_cast<std::int64_t>(c.frames * c.channels * 2));
  }
}

TEST(Vorbis, DamagedStreamsFailOrEndWithoutCrashing) {
  const std::string good = testing::oggFile(testing::tone(20000, 2, 500, 9000), 2);
  TemporaryDirectory directory;
  // A cut file may refuse to open. If it opens, it must still end, with no more than the 20000 * 4
  // = 80000 bytes of the whole stereo tone.
  for (std::size_t cut : {std::size_t{10}, good.size() / 3, good.size() / 2, good.size() - 7}) {
    CVorbis vorbis;
    if (!vorbis.open(openFile(directory.write("cut.ogg", good.substr(0, cut))))) {
      EXPECT_LE(drain(vorbis), 20000 * 4);
    }
  }
  // Seven or so spots, each 64 bytes XORed with 0x5A. Only completing without a crash is checked;
  // the decoded count is ignored.
  for (std::size_t at = 200; at < good.size(); at += good.size() / 7) {
    std::string flipped = good;
    for (std::size_t i = at; i < std::min(at + 64, flipped.size()); ++i) flipped[i] ^= 0x5A;
    CVorbis vorbis;
    if (!vorbis.open(openFile(directory.write("flip.ogg", flipped)))) drain(vorbis);
  }
  CVorbis notOgg;
  // A WAV header is refused: `open` returns true on failure.
  EXPECT_TRUE(notOgg.open(openFile(directory.write("x.ogg", "RIFF0000WAVE"))));
}

TEST(Vorbis, ReadsMinusOneWhenNotOpen) {
  CVorbis vorbis;
  char buffer[4];
  // A reader that was never opened returns -1, where CWave returns 0.
  EXPECT_EQ(vorbis.read(buffer, 4), -1);
}

}  // namespace
}  // namespace velmora
