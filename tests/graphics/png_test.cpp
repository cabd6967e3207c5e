// CPng: every colour type into its surface format, text chunks, the two reading modes, writing,
// and damaged or oversized files.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "graphics/png.h"
#include "image_test_files.h"

namespace velmora::testing {
namespace {

// Each case is one row of the colour-type table: a picture to encode, the surface format it must
// load as, and three sample pixels.
struct PngCase {
  const char* name;
  PngPicture picture;
  std::int32_t format;
  // The expected bytes of pixels (0, 0), (1, 0) and (0, 1) in surface order.
  Bytes first;
  Bytes second;
  Bytes below;
};

// Height is the number of rows given. Rows must already be packed at the bit depth, so at depth 1
// one byte holds up to 8 pixels.
PngPicture picture(int colourType, int depth, std::vector<Bytes> rows, int width = 2) {
  PngPicture result;
  result.width = width;
  result.height = static_cast<int>(rows.size());
  result.colourType = colourType;
  result.bitDepth = depth;
  result.rows = std::move(rows);
  return result;
}

std::vector<PngCase> colourTypeCases() {
  std::vector<PngCase> cases;
  cases.push_back(
      {"grey 8", picture(PNG_COLOR_TYPE_GRAY, 8, {{10, 20}, {30, 40}}), Gray8, {10}, {20}, {30}});
  // 1-bit samples are expanded to 0 and 255.
  cases.push_back({"grey 1",
                   picture(PNG_COLOR_TYPE_GRAY, 1, {{0b10000000}, {0b01000000}}),
                   Gray8,
                   {255},
                   {0},
                   {0}});
  // At depth 2, byte 0b11010000 holds the samples 3 and 1, which scale by 85 to 255 and 85. The
  // next row starts with sample 2, which gives 170.
  cases.push_back({"grey 2",
                   picture(PNG_COLOR_TYPE_GRAY, 2, {{0b11010000}, {0b10000000}}),
                   Gray8,
                   {255},
                   {85},
                   {170}});
  // At depth 4, 0xF1 holds the samples 15 and 1, which scale by 17 to 255 and 17. 0x20 starts with
  // sample 2, which gives 34.
  cases.push_back(
      {"grey 4", picture(PNG_COLOR_TYPE_GRAY, 4, {{0xF1}, {0x20}}), Gray8, {255}, {17}, {34}});
  // 16-bit samples keep their high byte.
  cases.push_back({"grey 16",
                   picture(PNG_COLOR_TYPE_GRAY, 16, {{1, 2, 3, 4}, {5, 6, 7, 8}}),
                   Gray8,
                   {1},
                   {3},
                   {5}});
  // RGB becomes B, G, R with 255 in byte three. For example, source 1, 2, 3 gives {3, 2, 1, 255}.
  cases.push_back({"rgb 8",
                   picture(PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}),
                   Rgb32,
                   {3, 2, 1, 255},
                   {6, 5, 4, 255},
                   {9, 8, 7, 255}});
  // 16-bit samples are big-endian, so each sample's first byte is the one kept. The zeros are the
  // dropped low bytes.
  cases.push_back(
      {"rgb 16",
       picture(PNG_COLOR_TYPE_RGB, 16,
               {{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, {7, 0, 8, 0, 9, 0, 1, 0, 1, 0, 1, 0}}),
       Rgb32,
       {3, 2, 1, 255},
       {6, 5, 4, 255},
       {9, 8, 7, 255}});
  cases.push_back({"rgba 8",
                   picture(PNG_COLOR_TYPE_RGB_ALPHA, 8,
                           {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}}),
                   Argb32,
                   {3, 2, 1, 4},
                   {7, 6, 5, 8},
                   {11, 10, 9, 12}});
  // The low byte 9 of every sample is dropped, including the alpha sample's.
  cases.push_back({"rgba 16",
                   picture(PNG_COLOR_TYPE_RGB_ALPHA, 16,
                           {{1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9, 7, 9, 8, 9},
                            {9, 9, 10, 9, 11, 9, 12, 9, 0, 0, 0, 0, 0, 0, 0, 0}}),
                   Argb32,
                   {3, 2, 1, 4},
                   {7, 6, 5, 8},
                   {11, 10, 9, 12}});
  // The grey value is copied into B, G and R, and the alpha sample goes to byte three.
  cases.push_back({"grey alpha 8",
                   picture(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{50, 60, 70, 80}, {90, 100, 0, 0}}),
                   Argb32,
                   {50, 50, 50, 60},
                   {70, 70, 70, 80},
                   {90, 90, 90, 100}});
  cases.push_back({"grey alpha 16",
                   picture(PNG_COLOR_TYPE_GRAY_ALPHA, 16,
                           {{50, 1, 60, 1, 70, 1, 80, 1}, {90, 1, 100, 1, 0, 0, 0, 0}}),
                   Argb32,
                   {50, 50, 50, 60},
                   {70, 70, 70, 80},
                   {90, 90, 90, 100}});

  PngPicture palette = picture(PNG_COLOR_TYPE_PALETTE, 8, {{0, 1}, {2, 0}});
  // The three palette entries are index 0 = (10, 20, 30), index 1 = (40, 50, 60) and index 2 =
  // (70, 80, 90). Each is stored in the surface as B, G, R.
  palette.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  cases.push_back(
      {"palette", palette, Rgb32, {30, 20, 10, 255}, {60, 50, 40, 255}, {90, 80, 70, 255}});
  // Entries past the end of the transparency chunk are opaque.
  PngPicture transparent = palette;
  // Index 0 gets alpha 0 and index 1 gets alpha 128, while index 2 has no entry. Colour is kept
  // even at alpha 0, as {30, 20, 10, 0} shows.
  transparent.transparency = {0, 128};
  cases.push_back({"palette with tRNS",
                   transparent,
                   Argb32,
                   {30, 20, 10, 0},
                   {60, 50, 40, 128},
                   {90, 80, 70, 255}});
  // At depth 4, 0x12 holds the indices 1 and 2, and 0x00 starts with index 0.
  PngPicture palette4 = picture(PNG_COLOR_TYPE_PALETTE, 4, {{0x12}, {0x00}});
  palette4.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  cases.push_back(
      {"palette 4", palette4, Rgb32, {60, 50, 40, 255}, {90, 80, 70, 255}, {30, 20, 10, 255}});
  return cases;
}

// An interlaced picture decodes to the same pixels as its plain twin.
PngPicture gradient(bool interlaced) {
  PngPicture result;
  // Neither 11 nor 9 is a multiple of 8, so the interlace passes cover uneven parts of the
  // picture.
  result.width = 11;
  result.height = 9;
  result.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  result.interlaced = interlaced;
  for (int y = 0; y < result.height; ++y) {
    Bytes row;
    for (int x = 0; x < result.width * 4; ++x)
      row.push_back(static_cast<std::uint8_t>(x * 13 + y * 31));
    result.rows.push_back(row);
  }
  return result;
}

bool loadPng(CPng& png, const Bytes& bytes, ISurface* surface) {
  // The bytes are wrapped in a memory file, and the result is load's own: true on failure.
  CMemoryFile file(bytes);
  return png.load(surface, file);
}

TEST(PngTest, EveryColourTypeBecomesItsSurfaceFormat) {
  for (const PngCase& item : colourTypeCases()) {
    SCOPED_TRACE(item.name);
    const Bytes bytes = encodePng(item.picture);
    ASSERT_FALSE(bytes.empty());
    // Both reading modes must give the same result for every colour type.
    for (bool whole : {false, true}) {
      CPng png;
      png.setReadWholeFile(whole);
      CSurface surface;
      ASSERT_FALSE(loadPng(png, bytes, &surface));
      EXPECT_EQ(surface.getFormat(), item.format);
      EXPECT_EQ(surface.getWidth(), item.picture.width);
      EXPECT_EQ(surface.getHeight(), item.picture.height);
      EXPECT_EQ(pixelBytes(surface, 0, 0), item.first);
      EXPECT_EQ(pixelBytes(surface, 1, 0), item.second);
      EXPECT_EQ(pixelBytes(surface, 0, 1), item.below);
    }
  }
}

TEST(PngTest, InterlacedPictureMatchesThePlainOne) {
  CPng png;
  CSurface plain;
  CSurface interlaced;
  // The same CPng object is used for both loads, so nothing from the first load may leak into the
  // second.
  ASSERT_FALSE(loadPng(png, encodePng(gradient(false)), &plain));
  ASSERT_FALSE(loadPng(png, encodePng(gradient(true)), &interlaced));
  ASSERT_EQ(interlaced.getFormat(), Argb32);
  ASSERT_EQ(interlaced.getByteSize(), plain.getByteSize());
  // The buffers are compared over the full byte size, row padding included.
  EXPECT_EQ(std::memcmp(interlaced.getBits(), plain.getBits(), plain.getByteSize()), 0);
  // Row 1 holds the bytes x * 13 + 31; pixel 2 is bytes 8 to 11 (R, G, B, A).
  EXPECT_EQ(pixelBytes(plain, 2, 1), (Bytes{161, 148, 135, 174}));
}

TEST(PngTest, TextChunksAreKeptAndANullSurfaceReadsOnlyThem) {
  for (bool compressed : {false, true}) {
    PngPicture withText = gradient(false);
    withText.texts = {{"Title", "scene one"}, {"Comment", ""}};
    withText.compressTexts = compressed;
    CPng png;
    // A null surface still counts as a successful load but decodes no pixels. The text chunks are
    // read in both the plain and the compressed form.
    ASSERT_FALSE(loadPng(png, encodePng(withText), nullptr));
    // An empty value is kept as an entry of its own.
    EXPECT_EQ(png.getTextChunks(), (CPng::TextChunks{{"Title", "scene one"}, {"Comment", ""}}));
    // The next load replaces the map.
    CSurface surface;
    ASSERT_FALSE(loadPng(png, encodePng(gradient(false)), &surface));
    EXPECT_TRUE(png.getTextChunks().empty());
  }
}

TEST(PngTest, RejectsOtherFilesAndEveryTruncation) {
  CPng png;
  CSurface surface;
  // Bytes that start like a JPEG, and 64 zero bytes, both lack the PNG signature.
  EXPECT_TRUE(loadPng(png, Bytes{0xFF, 0xD8, 0xFF, 0xE0}, &surface));
  EXPECT_TRUE(loadPng(png, Bytes(64, 0), &surface));
  const Bytes full = encodePng(gradient(true));
  for (bool whole : {false, true}) {
    png.setReadWholeFile(whole);
    // Every strict prefix, starting from zero bytes, must fail in both reading modes.
    for (std::size_t length = 0; length < full.size(); ++length) {
      const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_TRUE(loadPng(png, prefix, &surface)) << "prefix of " << length << " bytes";
    }
    // After all those failures the same object must still load the complete file.
    EXPECT_FALSE(loadPng(png, full, &surface));
  }
}

TEST(PngTest, CorruptBytesNeverCrash) {
  const Bytes full = encodePng(gradient(false));
  CPng png;
  for (std::size_t at = 0; at < full.size(); ++at) {
    // The three flips change the lowest bit, the highest bit, and all eight bits of the byte.
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes damaged = full;
      damaged[at] ^= flip;
      CSurface surface;
      // A damaged file that still loads must keep the header's width of 11.
      if (!loadPng(png, damaged, &surface)) {
        EXPECT_EQ(surface.getWidth(), 11) << at;
      }
    }
  }
}

// Found by fuzzing: a text chunk whose length field says 1 GiB made libpng allocate that much
// before the read ran out of data. Allocations are now limited by the file's size, so the load
// fails at once.
TEST(PngTest, AChunkLengthBeyondTheFileFailsWithoutAHugeAllocation) {
  Bytes bytes = encodePng(gradient(false));
  // The first chunk after the signature (8) and IHDR (8 + 13 + 4) gets a text chunk header
  // claiming 0x4000000B bytes.
  const Bytes chunk = {0x40, 0x00, 0x00, 0x0B, 't', 'E', 'X', 't', 'T', 'i', 't', 'l', 'e', 0};
  // Offset 33 lies just past the IHDR chunk. The chunk claims 0x4000000B bytes but carries only
  // "Title\0", and the original image data follows it, so the file ends long before the claimed
  // length.
  bytes.insert(bytes.begin() + 33, chunk.begin(), chunk.end());
  for (bool whole : {false, true}) {
    CPng png;
    png.setReadWholeFile(whole);
    CSurface surface;
    EXPECT_TRUE(loadPng(png, bytes, &surface));
  }
}

TEST(PngTest, SidesLongerThanTheSurfaceLimitFail) {
  CPng png;
  for (int width : {16384, 16385}) {
    // One row of width grey samples, all 7.
    PngPicture wide = picture(PNG_COLOR_TYPE_GRAY, 8, {Bytes(width, 7)}, width);
    CSurface surface;
    EXPECT_EQ(loadPng(png, encodePng(wide), &surface), width > 16384) << width;
  }
  // The header alone asks for the size; the check comes before any row is decoded.
  PngPicture tall = picture(PNG_COLOR_TYPE_GRAY, 8, std::vector<Bytes>(16385, Bytes{1}), 1);
  CSurface surface;
  EXPECT_TRUE(loadPng(png, encodePng(tall), &surface));
}

TEST(PngTest, AFailedSurfaceAllocationFailsTheLoad) {
  CPng png;
  CFailingSurface surface;
  surface.failCreate = true;
  // A failed create must make the load fail too.
  EXPECT_TRUE(loadPng(png, encodePng(gradient(false)), &surface));
}

// Inflates the IDAT data of a PNG written without interlace.
Bytes inflateImageData(const Bytes& png, std::size_t expected) {
  Bytes compressed;
  // Chunks start after the 8-byte signature. Each chunk takes 12 + length bytes: a 4-byte
  // big-endian length, a 4-byte type, the data and a 4-byte CRC.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = static_cast<std::uint32_t>(png[at]) << 24 | png[at + 1] << 16 |
                                 png[at + 2] << 8 | png[at + 3];
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
      compressed.insert(compressed.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    }
    at += 12 + length;
  }
  // The spare byte makes a stream that inflates to more than expected show up either as a size
  // mismatch or as a zlib error, which returns an empty result.
  Bytes raw(expected + 1);
  // uncompress reads the buffer size from size and writes back the number of bytes it produced.
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, compressed.data(), compressed.size()) != Z_OK) return {};
  raw.resize(size);
  return raw;
}

TEST(PngTest, SavedSurfacesReadBackInTheirFormat) {
  const std::int32_t width = 5;
  const std::int32_t height = 3;
  for (std::int32_t format : {Gray8, Rgb32, Argb32}) {
    SCOPED_TRACE(format);
    CSurface original;
    // create returns false on success.
    ASSERT_FALSE(original.create(width, height, format, 0));
    for (std::int32_t y = 0; y < height; ++y) {
      std::uint8_t* row = original.getLine(y);
      // Every byte up to the pitch is filled, so the filler byte of an Rgb32 pixel gets a value
      // too.
      for (std::int32_t i = 0; i < original.getPitch(); ++i)
        row[i] = static_cast<std::uint8_t>(y * 50 + i * 3);
    }
    CPng png;
    Bytes encoded;
    // The arguments are compression level 9 and two text chunks. save returns false on success.
    ASSERT_FALSE(png.save(original, encoded, 9, {{"Software", "Velmora"}, {"Comment", "shot"}}));

    CSurface loaded;
    ASSERT_FALSE(loadPng(png, encoded, &loaded));
    EXPECT_EQ(loaded.getFormat(), format);
    EXPECT_EQ(png.getTextChunks(),
              (CPng::TextChunks{{"Software", "Velmora"}, {"Comment", "shot"}}));
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        Bytes expected = pixelBytes(original, x, y);
        // The fourth byte of an Rgb32 pixel is not stored; it reads back as the filler 255.
        if (format == Rgb32) expected[3] = 255;
        EXPECT_EQ(pixelBytes(loaded, x, y), expected) << x << "," << y;
      }
    }
    // Every row is stored with filter type 0 (none).
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (format == Gray8   ? 1
                                                                    : format == Rgb32 ? 3
                                                                                      : 4);
    const Bytes raw = inflateImageData(encoded, (rowBytes + 1) * height);
    ASSERT_EQ(raw.size(), (rowBytes + 1) * height);
    // Each inflated row begins with its filter-type byte.
    for (std::int32_t y = 0; y < height; ++y) EXPECT_EQ(raw[y * (rowBytes + 1)], 0) << y;
  }
}

TEST(PngTest, SavingASurfaceWithoutStorageFails) {
  CPng png;
  CSurface empty;
  // The output starts non-empty to show that save clears it even when it fails.
  Bytes encoded{1, 2, 3};
  // An uncreated surface has no storage, so save fails whatever level is given; here the level is
  // -1.
  EXPECT_TRUE(png.save(empty, encoded, -1, {}));
  EXPECT_TRUE(encoded.empty());
}

}  // namespace
}  // namespace velmora::testing
