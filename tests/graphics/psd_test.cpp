// The PSD composite reader: header checks, raw and PackBits data in channel order, the white
// matte, and rows or runs that reach past their width or their data.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/psd_composite.h"
#include "graphics/psd_loader.h"
#include "image_test_files.h"

namespace velmora::testing {
namespace {

// Planar rows of a width x height picture: channel c, row y holds base[c] + 10 * y + x.
std::vector<Bytes> planes(int channels, int width, int height, const Bytes& base) {
  std::vector<Bytes> rows;
  for (int c = 0; c < channels; ++c) {
    for (int y = 0; y < height; ++y) {
      Bytes row;
      for (int x = 0; x < width; ++x)
        row.push_back(static_cast<std::uint8_t>(base[c] + 10 * y + x));
      rows.push_back(row);
    }
  }
  return rows;
}

PsdPicture psd(int channels, std::uint32_t width, std::uint32_t height, Bytes imageSection) {
  PsdPicture picture;
  picture.channels = channels;
  picture.width = width;
  picture.height = height;
  // Sections the reader must step over.
  picture.colourModeData = {};
  picture.imageResources = {'8', 'B', 'I', 'M', 4, 4, 0, 0};
  picture.layerInformation = Bytes(13, 0x77);
  picture.imageSection = std::move(imageSection);
  return picture;
}

Bytes packedSection(const std::vector<Bytes>& rows) {
  std::vector<std::uint16_t> counts;
  Bytes packed;
  for (const Bytes& row : rows) {
    const Bytes bytes = packBits(row);
    counts.push_back(static_cast<std::uint16_t>(bytes.size()));
    packed.insert(packed.end(), bytes.begin(), bytes.end());
  }
  return psdPackBitsSection(counts, packed);
}

bool loadPsd(const Bytes& bytes, ISurface& surface, bool removeMatte = true) {
  CPsdLoader loader;
  loader.setRemoveMatte(removeMatte);
  CMemoryFile file(bytes);
  return loader.load(&surface, file);
}

TEST(PsdTest, ThreeChannelsBecomeOpaqueRgb32InBgrOrder) {
  const auto rows = planes(3, 4, 2, {100, 150, 200});
  for (const Bytes& section : {psdRawSection(rows), packedSection(rows)}) {
    CSurface surface;
    ASSERT_FALSE(loadPsd(encodePsd(psd(3, 4, 2, section)), surface));
    EXPECT_EQ(surface.getFormat(), Rgb32);
    EXPECT_EQ(surface.getWidth(), 4);
    EXPECT_EQ(surface.getHeight(), 2);
    EXPECT_EQ(pixelBytes(surface, 0, 0), (Bytes{200, 150, 100, 255}));
    EXPECT_EQ(pixelBytes(surface, 3, 1), (Bytes{213, 163, 113, 255}));
  }
}

TEST(PsdTest, FourChannelsKeepAlphaInByteThree) {
  const auto rows = planes(4, 3, 2, {10, 20, 30, 255});
  for (const Bytes& section : {psdRawSection(rows), packedSection(rows)}) {
    CSurface surface;
    ASSERT_FALSE(loadPsd(encodePsd(psd(4, 3, 2, section)), surface));
    EXPECT_EQ(surface.getFormat(), Argb32);
    // Alpha 255 + x wraps: pixel (0, 0) is opaque, the others are 0 and 1 and keep their colour
    // or are un-blended.
    EXPECT_EQ(pixelBytes(surface, 0, 0), (Bytes{30, 20, 10, 255}));
    EXPECT_EQ(pixelBytes(surface, 1, 0)[3], 0);
  }
}

// ((c - 255) * 256) / a + 255, truncated toward zero and clamped.
TEST(PsdTest, WhiteMatteIsRemovedFromSemiTransparentPixels) {
  struct Case {
    std::uint8_t colour;
    std::uint8_t alpha;
    std::uint8_t expected;
  } cases[] = {
      {255, 128, 255},  // white stays white
      {191, 128, 127},  // (-64 * 256) / 128 + 255
      {200, 100, 115},  // (-55 * 256) / 100 = -140.8 -> -140
      {0, 128, 0},      // -510 + 255 clamps to 0
      {10, 0, 10},      // alpha 0: untouched
      {10, 255, 10},    // alpha 255: untouched
      {254, 1, 0},      // -256 + 255 = -1 clamps to 0
      {254, 254, 254},  // -256 / 254 = -1.007 -> -1
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(::testing::Message() << int(item.colour) << "/" << int(item.alpha));
    const std::vector<Bytes> rows = {
        {item.colour},
        {item.colour},
        {item.colour},
        {item.alpha},
    };
    // A second, opaque pixel keeps the picture from counting as alpha-free.
    std::vector<Bytes> twoPixels;
    for (std::size_t c = 0; c < rows.size(); ++c)
      twoPixels.push_back({rows[c][0], c == 3 ? std::uint8_t{255} : std::uint8_t{0}});
    CSurface surface;
    ASSERT_FALSE(loadPsd(encodePsd(psd(4, 2, 1, psdRawSection(twoPixels))), surface));
    EXPECT_EQ(pixelBytes(surface, 0, 0),
              (Bytes{item.expected, item.expected, item.expected, item.alpha}));
    ASSERT_FALSE(loadPsd(encodePsd(psd(4, 2, 1, psdRawSection(twoPixels))), surface, false));
    EXPECT_EQ(pixelBytes(surface, 0, 0),
              (Bytes{item.colour, item.colour, item.colour, item.alpha}));
  }
}

TEST(PsdTest, AnAllZeroAlphaPlaneLoadsOpaque) {
  const auto rows = planes(4, 2, 2, {100, 101, 102, 0});
  std::vector<Bytes> zeroAlpha = rows;
  for (int y = 0; y < 2; ++y) zeroAlpha[6 + y] = Bytes(2, 0);
  CSurface surface;
  ASSERT_FALSE(loadPsd(encodePsd(psd(4, 2, 2, psdRawSection(zeroAlpha))), surface));
  EXPECT_EQ(surface.getFormat(), Argb32);
  EXPECT_EQ(pixelBytes(surface, 1, 1), (Bytes{113, 112, 111, 255}));
}

TEST(PsdTest, RefusedHeaders) {
  const Bytes section = psdRawSection(planes(3, 1, 1, {1, 2, 3}));
  struct Case {
    const char* name;
    void (*change)(PsdPicture&);
  } cases[] = {
      {"signature", [](PsdPicture& p) { p.signature = "8BPB"; }},
      {"two channels", [](PsdPicture& p) { p.channels = 2; }},
      {"five channels", [](PsdPicture& p) { p.channels = 5; }},
      {"16 bits", [](PsdPicture& p) { p.depth = 16; }},
      {"CMYK", [](PsdPicture& p) { p.mode = 4; }},
      {"greyscale", [](PsdPicture& p) { p.mode = 1; }},
      {"width 16385", [](PsdPicture& p) { p.width = 16385; }},
      {"height 16385", [](PsdPicture& p) { p.height = 16385; }},
      {"huge width", [](PsdPicture& p) { p.width = 0xFFFFFFFF; }},
      {"zero height", [](PsdPicture& p) { p.height = 0; }},
      {"compression 2",
       [](PsdPicture& p) {
         p.imageSection = {0, 2, 1, 2, 3};
       }},
      {"no compression field", [](PsdPicture& p) { p.imageSection = {0}; }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    PsdPicture picture = psd(3, 1, 1, section);
    item.change(picture);
    CSurface surface;
    EXPECT_TRUE(loadPsd(encodePsd(picture), surface));
  }
}

TEST(PsdTest, ASectionLongerThanTheFileFails) {
  Bytes bytes = encodePsd(psd(3, 1, 1, psdRawSection(planes(3, 1, 1, {1, 2, 3}))));
  // The image resources length follows the header and the empty colour mode data.
  bytes[30] = 0x7F;
  CSurface surface;
  EXPECT_TRUE(loadPsd(bytes, surface));
}

TEST(PsdTest, TheLargestSideLoadsAndAFailedAllocationFails) {
  const Bytes section = psdRawSection({Bytes(16384, 5), Bytes(16384, 6), Bytes(16384, 7)});
  CSurface surface;
  ASSERT_FALSE(loadPsd(encodePsd(psd(3, 16384, 1, section)), surface));
  EXPECT_EQ(pixelBytes(surface, 16383, 0), (Bytes{7, 6, 5, 255}));
  CFailingSurface failing;
  failing.failCreate = true;
  CPsdLoader loader;
  CMemoryFile file(encodePsd(psd(3, 16384, 1, section)));
  EXPECT_TRUE(loader.load(&failing, file));
}

TEST(PsdTest, PackBitsRunsAreClampedToTheRowAndItsByteCount) {
  // Width 4, three channels, one row each.
  struct Case {
    const char* name;
    std::vector<std::uint16_t> counts;
    Bytes packed;
    Bytes red;  // expected red channel of the row (byte 2 of each pixel)
  } cases[] = {
      // 0x81 repeats 128 times; only 4 fit the row.
      {"repeat past the width", {2, 2, 2}, {0x81, 9, 0x81, 0, 0x81, 0}, {9, 9, 9, 9}},
      // 128 repeats 129 times, read as such and cut at the width.
      {"header 128", {2, 2, 2}, {0x80, 7, 0x80, 0, 0x80, 0}, {7, 7, 7, 7}},
      // A literal of 100 bytes with 3 present in the row's count: 3 copied, the rest stays 0.
      {"literal past the count", {4, 2, 2}, {99, 1, 2, 3, 0xFD, 0, 0xFD, 0}, {1, 2, 3, 0}},
      // A literal longer than the row; the next row starts at its own count.
      {"literal past the width", {7, 2, 2}, {5, 1, 2, 3, 4, 5, 6, 0xFD, 0, 0xFD, 0}, {1, 2, 3, 4}},
      // A repeat header with its value missing at the end of the count.
      {"repeat without value", {1, 2, 2}, {0xFE, 0xFD, 0, 0xFD, 0}, {0, 0, 0, 0}},
      // Counts that reach past the data: the rows present are decoded, the rest stays 0.
      {"counts past the data", {2, 60000, 60000}, {0xFD, 4, 0xFD, 8}, {4, 4, 4, 4}},
      // Two short runs fill the row.
      {"two runs", {4, 2, 2}, {0xFF, 1, 0xFF, 2, 0xFD, 0, 0xFD, 0}, {1, 1, 2, 2}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    CSurface surface;
    ASSERT_FALSE(
        loadPsd(encodePsd(psd(3, 4, 1, psdPackBitsSection(item.counts, item.packed))), surface));
    Bytes red;
    for (int x = 0; x < 4; ++x) red.push_back(pixelBytes(surface, x, 0)[2]);
    EXPECT_EQ(red, item.red);
    EXPECT_EQ(pixelBytes(surface, 3, 0)[3], 255);
  }
}

TEST(PsdTest, ATruncatedRowTableFails) {
  CSurface surface;
  // Three channels x two rows need 12 bytes of counts; 10 are present.
  Bytes section = {0, 1, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2};
  EXPECT_TRUE(loadPsd(encodePsd(psd(3, 4, 2, section)), surface));
}

TEST(PsdTest, RawDataThatEndsEarlyLeavesTheRestBlack) {
  const Bytes section = {0, 0, 1, 2, 3, 4, 5, 6};  // the red row and half the green one
  CSurface surface;
  ASSERT_FALSE(loadPsd(encodePsd(psd(3, 4, 1, section)), surface));
  EXPECT_EQ(pixelBytes(surface, 1, 0), (Bytes{0, 6, 2, 255}));
  EXPECT_EQ(pixelBytes(surface, 3, 0), (Bytes{0, 0, 4, 255}));
}

TEST(PsdTest, EveryPrefixAndCorruptionIsHandled) {
  for (bool packed : {false, true}) {
    const auto rows = planes(4, 5, 3, {1, 50, 100, 200});
    const Bytes full = encodePsd(psd(4, 5, 3, packed ? packedSection(rows) : psdRawSection(rows)));
    // The header (26), the three section lengths with their contents (12 + 8 + 13) and the
    // compression code (2) must be present.
    const std::size_t needed = 26 + 12 + 8 + 13 + 2 + (packed ? 24 : 0);
    for (std::size_t length = 0; length <= full.size(); ++length) {
      CSurface surface;
      const bool failed =
          loadPsd(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)), surface);
      EXPECT_EQ(failed, length < needed) << "prefix of " << length;
    }
    for (std::size_t at = 0; at < full.size(); ++at) {
      for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
        Bytes damaged = full;
        damaged[at] ^= flip;
        CSurface surface;
        loadPsd(damaged, surface);
      }
    }
  }
}

TEST(PsdTest, CompositeDecoderChecksTheSurface) {
  PsdHeader header;
  header.channels = 3;
  header.width = 2;
  header.height = 2;
  const Bytes data = {0, 0, 1, 2, 3, 4};
  CSurface wrongSize;
  ASSERT_FALSE(wrongSize.create(3, 2, Rgb32, 0));
  EXPECT_TRUE(decodePsdComposite(header, data.data(), data.size(), true, wrongSize));
  CSurface grey;
  ASSERT_FALSE(grey.create(2, 2, Gray8, 0));
  EXPECT_TRUE(decodePsdComposite(header, data.data(), data.size(), true, grey));
}

}  // namespace
}  // namespace velmora::testing
