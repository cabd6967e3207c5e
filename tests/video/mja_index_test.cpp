// The MJA frame table: what is accepted, where a damaged file's table ends, and which files are
// of an unsupported format.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "video/mja_index.h"
#include "video_test_support.h"

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The signature "MJA" is followed by a flags byte and a 32-bit little-endian frame rate, with only
// its low byte set here, so the first record starts at offset 8.
Bytes header(std::uint8_t flags, std::uint32_t fps) {
  return {'M', 'J', 'A', flags, static_cast<std::uint8_t>(fps), 0, 0, 0};
}

// Appends b to a copy of a, so byte runs can be chained with +.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Gives a size as four little-endian bytes.
Bytes sizeField(std::uint32_t size) {
  return {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
          static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
}

// unsupported is the expected return of readMjaIndex, where true means the file is rejected.
struct SCase {
  const char* what;
  Bytes bytes;
  bool unsupported;
  // (position, colour size, mask size) of every frame read.
  std::vector<SMjaFrame> frames;
};

// In "two frames", the size at 8 gives data at 12 with length 2, and the next size at 14 gives
// data at 18. With flag 1, each colour run is followed by a mask size and the mask bytes. A file
// left with no whole record counts as unsupported.
TEST(MjaIndex, ReadsWholeRecordsAndStopsAtTheFirstThatDoesNotFit) {
  const std::vector<SCase> cases = {
      {"no signature", Bytes{'M', 'J', 'B', 0, 10, 0, 0, 0} + sizeField(1) + Bytes{9}, true, {}},
      {"cut inside the signature", Bytes{'M', 'J'}, true, {}},
      {"frame rate cut off", Bytes{'M', 'J', 'A', 0, 10, 0}, true, {}},
      {"frame rate 0", header(0, 0) + sizeField(1) + Bytes{9}, true, {}},
      {"no frame records", header(0, 10), true, {}},
      {"two frames",
       header(0, 10) + sizeField(2) + Bytes{1, 2} + sizeField(1) + Bytes{3},
       false,
       {{12, 2, 0}, {18, 1, 0}}},
      {"a size past the end ends the table",
       header(0, 10) + sizeField(2) + Bytes{1, 2} + sizeField(0xFFFFFFF0u) + Bytes{3},
       false,
       {{12, 2, 0}}},
      {"a size field cut short ends the table",
       header(0, 10) + sizeField(1) + Bytes{1, 7, 0},
       false,
       {{12, 1, 0}}},
      {"frames with masks",
       header(1, 10) + sizeField(1) + Bytes{1} + sizeField(2) + Bytes{2, 2},
       false,
       {{12, 1, 2}}},
      {"a mask past the end ends the table",
       header(1, 10) + sizeField(1) + Bytes{1} + sizeField(2) + Bytes{2, 2} + sizeField(1) +
           Bytes{3} + sizeField(9) + Bytes{4},
       false,
       {{12, 1, 2}}},
      {"a missing mask size ends the table", header(1, 10) + sizeField(1) + Bytes{1}, true, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::CBytesFile file(c.bytes);
    SMjaIndex index;
    // A failed case still checks the frames read before the bad record.
    EXPECT_EQ(readMjaIndex(file, index), c.unsupported);
    ASSERT_EQ(index.frames.size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(index.frames[i].position, c.frames[i].position);
      EXPECT_EQ(index.frames[i].colourSize, c.frames[i].colourSize);
      EXPECT_EQ(index.frames[i].maskSize, c.frames[i].maskSize);
    }
  }
}

// Colour sizes 3 and 1 give a largestColour of 3, and mask sizes 1 and 4 give a largestMask of 4.
TEST(MjaIndex, KeepsTheFlagsTheRateAndTheLargestSizes) {
  testing::CBytesFile file(header(1, 30) + sizeField(3) + Bytes{1, 1, 1} + sizeField(1) + Bytes{2} +
                           sizeField(1) + Bytes{1} + sizeField(4) + Bytes{2, 2, 2, 2});
  SMjaIndex index;
  ASSERT_FALSE(readMjaIndex(file, index));
  EXPECT_TRUE(index.hasMasks());
  EXPECT_EQ(index.framesPerSecond, 30u);
  EXPECT_EQ(index.largestColour, 3u);
  EXPECT_EQ(index.largestMask, 4u);
}

}  // namespace
}  // namespace velmora
