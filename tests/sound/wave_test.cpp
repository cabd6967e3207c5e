// The WAV reader: which headers it accepts, the bytes it delivers, bounds on hostile sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file.h"
#include "sound/wave.h"
#include "sound_fixtures.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

using testing::chunk;
using testing::SWaveLayout;
using testing::waveFile;

// False from `CFile::open` means it opened.
std::shared_ptr<CFile> openFile(const std::string& path) {
  auto file = std::make_shared<CFile>();
  EXPECT_FALSE(file->open(path)) << path;
  return file;
}

// `what` labels the case in failure messages, and `loads` is whether `open` should succeed.
struct SWaveCase {
  const char* what;
  SWaveLayout layout;
  bool loads;
};

SWaveLayout withData(SWaveLayout layout) {
  // A layout with no data gets 8 bytes of it. Each case then differs from a loadable file only in
  // the header fields it sets.
  if (layout.data.empty()) layout.data = std::string(8, '\x11');
  return layout;
}

TEST(Wave, AcceptsIntegerPcmOfOneOrTwoChannelsAnd8Or16BitsOnly) {
  // The accepted set is integer PCM with one or two channels and 8 or 16 bits, at 8000 to 192000
  // Hz inclusive. The byte rate and block size must agree with those fields; an extra chunk before
  // or between fmt and data is skipped.
  const std::vector<SWaveCase> cases = {
      {"16-bit stereo", {}, true},
      {"8-bit mono", {.channels = 1, .bits = 8}, true},
      {"LIST before fmt", {.before = chunk("LIST", "INFOabcd")}, true},
      {"fact between fmt and data", {.between = chunk("fact", "\x04\0\0\0")}, true},
      {"odd chunk with its pad byte", {.before = chunk("junk", "abc")}, true},
      {"lowest rate", {.rate = 8000}, true},
      {"highest rate", {.rate = 192000}, true},
      {"float samples", {.format = 3, .bits = 32}, false},
      {"ADPCM", {.format = 2}, false},
      {"three channels", {.channels = 3}, false},
      {"24-bit", {.bits = 24}, false},
      {"rate below 8000", {.rate = 7999}, false},
      {"rate above 192000", {.rate = 192001}, false},
      {"byte rate that disagrees", {.byteRate = 1234}, false},
      {"block size that disagrees", {.blockAlign = 3}, false},
  };
  TemporaryDirectory directory;
  for (const SWaveCase& c : cases) {
    const std::string path = directory.write("case.wav", waveFile(withData(c.layout)));
    CWave wave;
    // `open` returns false on success, so `!open` means the file loaded.
    EXPECT_EQ(!wave.open(openFile(path)), c.loads) << c.what;
  }
}

TEST(Wave, RefusesBrokenFiles) {
  const std::string good = waveFile(withData({}));
  std::string notRiff = good;
  notRiff[0] = 'X';
  std::string notWave = good;
  notWave[8] = 'X';
  // Byte 0 starts "RIFF" and byte 8 starts "WAVE". Thirty bytes end inside the fmt chunk.
  // Thirty-six (a 12-byte header, 8-byte chunk header and 16-byte fmt body) end right after fmt,
  // with no data chunk.
  const std::vector<std::string> broken = {"", "RIFF", notRiff, notWave, good.substr(0, 30),
                                           // No "data" chunk after "fmt ".
                                           good.substr(0, 36)};
  TemporaryDirectory directory;
  for (const std::string& bytes : broken) {
    CWave wave;
    EXPECT_TRUE(wave.open(openFile(directory.write("broken.wav", bytes)))) << bytes.size();
  }
}

TEST(Wave, ReadsTheDataAndRewinds) {
  TemporaryDirectory directory;
  // Six 16-bit samples: 12 bytes, or three stereo frames.
  const std::string data = testing::pcm16({1, -1, 2, -2, 3, -3});
  SWaveLayout layout;
  layout.data = data;
  layout.before = chunk("junk", "abc");  // odd size: the pad byte must be skipped
  CWave wave;
  ASSERT_FALSE(wave.open(openFile(directory.write("a.wav", waveFile(layout)))));
  EXPECT_EQ(wave.getSampleRate(), 44100U);
  EXPECT_EQ(wave.getChannels(), 2);
  EXPECT_EQ(wave.getBitsPerSample(), 16);
  EXPECT_EQ(wave.getDataSize(), data.size());
  std::string got(64, '\0');
  // Asking for 64 bytes delivers only the 12 there are, and the next read returns 0 at the end.
  EXPECT_EQ(wave.read(got.data(), 64), static_cast<std::int32_t>(data.size()));
  EXPECT_EQ(got.substr(0, data.size()), data);
  EXPECT_EQ(wave.read(got.data(), 64), 0);
  wave.rewind();
  // After `rewind()` reading starts again from the first data byte.
  EXPECT_EQ(wave.read(got.data(), 4), 4);
  EXPECT_EQ(got.substr(0, 4), data.substr(0, 4));
}

TEST(Wave, ClampsADataSizeLargerThanTheFile) {
  TemporaryDirectory directory;
  SWaveLayout layout;
  layout.data = testing::pcm16({5, 6, 7, 8});
  // The header claims far more data than the file holds. Size and reads are clamped to the 8 bytes
  // actually present.
  layout.claimedDataSize = 0x7FFFFFF0;
  CWave wave;
  ASSERT_FALSE(wave.open(openFile(directory.write("big.wav", waveFile(layout)))));
  EXPECT_EQ(wave.getDataSize(), 8U);
  std::string got(64, '\0');
  EXPECT_EQ(wave.read(got.data(), 64), 8);
}

TEST(Wave, ReadsNothingWhenNotOpen) {
  CWave wave;
  char buffer[4];
  // An unopened reader returns 0, unlike CVorbis's -1.
  EXPECT_EQ(wave.read(buffer, 4), 0);
}

}  // namespace
}  // namespace velmora
