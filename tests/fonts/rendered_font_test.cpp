// Pre-rendered fonts: the entry file object, opening a face at a size with each .rft variant
// (settings entry, entry "A", colour), glyphs decoded from PNG entries, the space fallbacks,
// and finished cells drawn from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "files/file.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "fonts/rendered_font.h"
#include "fonts/rendered_font_file.h"
#include "graphics/gdi_renderer.h"
#include "graphics/image_loaders.h"
#include "rft_builder.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

using testing::buildRft;
using testing::Bytes;
using testing::colourPng;
using testing::coveragePng;
using testing::textBytes;

// Turns builder bytes into the string that directory.write takes.
std::string asText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class RenderedFontTest : public ::testing::Test {
 protected:
  RenderedFontTest() {
    files = std::make_shared<CFileFactory>();
    loaders = std::make_shared<CImageLoaders>(files);
    // The standard loaders let PNG entries decode into glyphs.
    loaders->addStandardLoaders();
    // There is no installed-font service, so the default chain can only find fonts in files.
    context = std::make_shared<CFontContext>(files, loaders, &gdi, nullptr);
  }

  // Writes `face`_`size`.rft and returns the face name as a source is asked for it.
  std::string writeFont(const std::string& face, int size, const Bytes& contents) {
    // The file is named face_size.rft, but the bare face path is returned: sources add
    // "_<size>.rft" themselves, as fileName shows.
    directory.write(face + "_" + std::to_string(size) + ".rft", asText(contents));
    return directory.path() + "/" + face;
  }

  TemporaryDirectory directory;
  CGdiRenderer gdi;
  std::shared_ptr<CFileFactory> files;
  std::shared_ptr<CImageLoaders> loaders;
  std::shared_ptr<CFontContext> context;
};

TEST_F(RenderedFontTest, EntryFileReadsOnlyInsideTheEntry) {
  Bytes rft = buildRft("rft1", false, {{0x41, textBytes("hello")}, {0x42, textBytes("XY")}});
  // A pair for "C" that reaches past the end of the file names no glyph.
  const std::uint32_t at = 4 + 8 * 0x22;
  // The first four bytes of a pair are its offset, little-endian as the loop below writes them.
  // Setting the high byte puts C's offset far past the file.
  rft[at + 3] = 0x7F;
  rft[at + 4] = 0x10;
  // One for "E" that starts inside the file and ends past it.
  const std::uint32_t tail = static_cast<std::uint32_t>(rft.size() - 2);
  // Pairs start with code 0x21, 8 bytes each after the 4-byte magic, so E (0x45) is pair 0x24. Its
  // offset is set two bytes before the end, with a length of 10.
  const std::uint32_t atE = 4 + 8 * 0x24;
  for (int i = 0; i < 4; ++i) rft[atE + i] = static_cast<std::uint8_t>(tail >> (8 * i));
  rft[atE + 4] = 10;
  const std::string name = directory.write("e.rft", asText(rft));

  CRenderedFontFile file(files, nullptr);
  // open returns false on success and true on failure, as the checks below rely on.
  ASSERT_FALSE(file.open(name, 0x41));
  EXPECT_EQ(file.size(), 5);
  char buffer[16] = {};
  // A read is clamped to the entry, not the file: 16 bytes asked, 5 given.
  EXPECT_EQ(file.read(buffer, sizeof buffer), 5u);  // stops at the entry's end
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(file.tell(), 5);
  // seek takes whence 0 from the start, 1 from the position and 2 from the end. It returns 0, or
  // -1 for a move out of the entry, which leaves the position as it was. Here 5 - 2 = 3.
  EXPECT_EQ(file.seek(-2, 1), 0);
  EXPECT_EQ(file.tell(), 3);
  // 3 + 10 = 13 is past the 5-byte entry, so the move is refused.
  EXPECT_EQ(file.seek(10, 1), -1);  // would leave the entry: refused
  EXPECT_EQ(file.tell(), 3);
  // 3 - 4 = -1 is before the start, so the move is refused.
  EXPECT_EQ(file.seek(-4, 1), -1);
  EXPECT_EQ(file.seek(1, 0), 0);
  EXPECT_EQ(file.read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "el");
  // End minus 1 is position 4, so only 'o' remains to read.
  EXPECT_EQ(file.seek(-1, 2), 0);
  EXPECT_EQ(file.read(buffer, 4), 1u);
  EXPECT_EQ(buffer[0], 'o');
  // End plus 2 is accepted, but tell then reports -1 and reads give nothing.
  EXPECT_EQ(file.seek(2, 2), 0);  // past the end: outside the entry
  EXPECT_EQ(file.tell(), -1);
  EXPECT_EQ(file.read(buffer, 4), 0u);

  ASSERT_FALSE(file.open(name, 0x42));
  // A second open moves to entry B and reads all of its two bytes.
  EXPECT_EQ(readRenderedFontEntry(file, 100), "XY");
  EXPECT_TRUE(file.open(name, 0x43));  // beyond the file
  EXPECT_TRUE(file.open(name, 0x44));  // zero-length pair
  EXPECT_TRUE(file.open(name, 0x45));  // ends past the file
  EXPECT_TRUE(file.open(name, 0x20));  // in no range
  // After a failed open nothing can be read.
  EXPECT_EQ(file.read(buffer, 4), 0u);
  // The code is beyond the 16-bit range.
  EXPECT_TRUE(file.open(name, 0x8140 + 0x10000));
  EXPECT_TRUE(file.open(directory.path() + "/missing.rft", 0x41));
  // Unknown magic, then a file with only the magic and no table.
  const std::string bad = directory.write("bad.rft", "rft9" + std::string(64, '\0'));
  EXPECT_TRUE(file.open(bad, 0x41));
  const std::string shortFile = directory.write("short.rft", "rft1");
  EXPECT_TRUE(file.open(shortFile, 0x41));
  // Without a code, open has no entry to serve and fails.
  EXPECT_TRUE(file.open(name));  // a name alone names no entry
}

TEST_F(RenderedFontTest, VariantsSettingsAndGlyphs) {
  // A 2 x 3 coverage image whose first byte is 0, and a 1 x 2 colour image whose first byte is 1.
  // firstByte tells which one a glyph came from.
  const Bytes a = coveragePng(2, 3, {0, 255, 10, 20, 30, 40});
  const Bytes colourA = colourPng(1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  // Read from entry 0 of rft3 files. CRLF line ends must parse as well as plain newlines.
  const std::string settings =
      "[FONT]\r\nSTRIKEOUT_SIZE=2\r\nSTRIKEOUT_POSITION=7\r\nUNDERSCORE_SIZE=1\r\n"
      "UNDERSCORE_POSITION=14\r\nCOLOR_32=0\r\n";
  struct Case {
    const char* name;
    Bytes file;
    std::uint32_t code;
    bool colour;
    std::int32_t strikeoutSize, strikeoutPosition, underscoreSize, underscorePosition;
    std::int32_t width, height;
    std::uint8_t firstByte;
  };
  // rft2 is colour by its magic, and rft3 is colour through COLOR_32=1. CHARSET=UTF-8 with the
  // builder's Unicode flag lets the UTF-8 case find 0x3042.
  const std::vector<Case> cases = {
      {"rft0", buildRft("rft0", false, {{0x41, a}}), 0x41, false, 0, 0, 0, 0, 2, 3, 0},
      {"rft1", buildRft("rft1", false, {{0x41, a}, {0x8140, a}}), 0x8140, false, 0, 0, 0, 0, 2, 3,
       0},
      {"rft2 is colour", buildRft("rft2", false, {{0x41, colourA}}), 0x41, true, 0, 0, 0, 0, 1, 2,
       1},
      {"rft3 settings", buildRft("rft3", false, {{0, textBytes(settings)}, {0x82A0, a}}), 0x82A0,
       false, 2, 7, 1, 14, 2, 3, 0},
      {"rft3 COLOR_32",
       buildRft("rft3", false, {{0, textBytes("[FONT]\nCOLOR_32=1\n")}, {0x41, colourA}}), 0x41,
       true, 0, 0, 0, 0, 1, 2, 1},
      {"rft3 UTF-8",
       buildRft("rft3", true, {{0, textBytes("[FONT]\nCHARSET=UTF-8\n")}, {0x3042, a}}), 0x3042,
       false, 0, 0, 0, 0, 2, 3, 0},
  };
  int index = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case gets its own file name, because per-file answers such as the charset are cached in
    // the context by file name.
    const std::string face = writeFont("case" + std::to_string(index++), 24, test.file);
    CRenderedFont font(context);
    ASSERT_TRUE(font.open(face, 128, 24, false, false, false));
    EXPECT_EQ(font.getSize(), 24);
    EXPECT_EQ(font.isColour(), test.colour);
    EXPECT_EQ(font.getStrikeoutSize(), test.strikeoutSize);
    EXPECT_EQ(font.getStrikeoutPosition(), test.strikeoutPosition);
    EXPECT_EQ(font.getUnderscoreSize(), test.underscoreSize);
    EXPECT_EQ(font.getUnderscorePosition(), test.underscorePosition);
    SGlyphBitmap glyph;
    ASSERT_TRUE(font.getGlyph(test.code, glyph));
    EXPECT_EQ(glyph.advance, test.width);
    EXPECT_EQ(glyph.cellHeight, test.height);
    EXPECT_EQ(glyph.width, test.width);
    EXPECT_EQ(glyph.rows, test.height);
    EXPECT_EQ(glyph.left, 0);
    EXPECT_EQ(glyph.top, 0);
    // A glyph is its image as it stands: advance and height equal the image size, at offset (0,
    // 0), with the pitch unpadded.
    EXPECT_EQ(glyph.bytesPerPixel, test.colour ? 4 : 1);
    EXPECT_EQ(glyph.pitch, test.width * glyph.bytesPerPixel);
    ASSERT_NE(glyph.bitmap, nullptr);
    EXPECT_EQ(glyph.bitmap[0], test.firstByte);
  }
}

TEST_F(RenderedFontTest, CoveragePixelsAndColourPixelsAreTheImage) {
  const std::string face =
      writeFont("pixels", 8, buildRft("rft1", false, {{0x41, coveragePng(2, 1, {7, 200})}}));
  CRenderedFont font(context);
  ASSERT_TRUE(font.open(face, 128, 8, false, false, false));
  SGlyphBitmap glyph;
  ASSERT_TRUE(font.getGlyph(0x41, glyph));
  EXPECT_EQ(glyph.bitmap[0], 7);
  EXPECT_EQ(glyph.bitmap[1], 200);

  const std::string colourFace = writeFont(
      "colour", 8, buildRft("rft2", false, {{0x41, colourPng(1, 1, {0x10, 0x20, 0x30, 0x40})}}));
  CRenderedFont colour(context);
  ASSERT_TRUE(colour.open(colourFace, 128, 8, false, false, false));
  ASSERT_TRUE(colour.getGlyph(0x41, glyph));
  EXPECT_EQ(Bytes(glyph.bitmap, glyph.bitmap + 4), (Bytes{0x10, 0x20, 0x30, 0x40}));
}

TEST_F(RenderedFontTest, ImagesOfTheOtherKindAreConverted) {
  // A colour image in a coverage font gives its alpha; a grey image in a colour font is an
  // opaque grey picture.
  const std::string coverage = writeFont(
      "k", 8, buildRft("rft1", false, {{0x41, colourPng(1, 1, {0x10, 0x20, 0x30, 0x90})}}));
  CRenderedFont font(context);
  ASSERT_TRUE(font.open(coverage, 128, 8, false, false, false));
  SGlyphBitmap glyph;
  ASSERT_TRUE(font.getGlyph(0x41, glyph));
  EXPECT_EQ(glyph.bytesPerPixel, 1);
  // In a coverage font, a colour image's alpha becomes the coverage.
  EXPECT_EQ(glyph.bitmap[0], 0x90);

  const std::string colour =
      writeFont("c", 8, buildRft("rft2", false, {{0x41, coveragePng(1, 1, {0x55})}}));
  CRenderedFont colourFont(context);
  ASSERT_TRUE(colourFont.open(colour, 128, 8, false, false, false));
  ASSERT_TRUE(colourFont.getGlyph(0x41, glyph));
  EXPECT_EQ(glyph.bytesPerPixel, 4);
  // In a colour font, a grey image becomes opaque grey with the byte order B, G, R, A.
  EXPECT_EQ(Bytes(glyph.bitmap, glyph.bitmap + 4), (Bytes{0x55, 0x55, 0x55, 0xFF}));
}

TEST_F(RenderedFontTest, TheStandardChainFindsTheRftFile) {
  const std::string face =
      writeFont("chain", 16, buildRft("rft1", false, {{0x41, coveragePng(1, 1, {255})}}));
  // No source list is given, so the standard chain is used, and it finds the .rft file by face and
  // size.
  CFontRenderer renderer(context);
  // There is no file for size 12, so select fails. Size 16 matches the file written.
  EXPECT_FALSE(renderer.select(face, 128, 12, false, false, false, false, false));
  ASSERT_TRUE(renderer.select(face, 128, 16, false, false, false, false, false));
  EXPECT_FALSE(renderer.render(0x41, 0xFFFFFF, 0, 0).empty());
}

TEST_F(RenderedFontTest, OpenRules) {
  const Bytes onlyA = buildRft("rft1", false, {{0x41, coveragePng(1, 1, {255})}});
  const std::string face = writeFont("F", 24, onlyA);
  CRenderedFont font(context);
  // Pre-rendered faces refuse bold, italic and one-bit styles, and sizes with no file.
  EXPECT_FALSE(font.open(face, 128, 24, true, false, false));
  EXPECT_FALSE(font.open(face, 128, 24, false, true, false));
  EXPECT_FALSE(font.open(face, 128, 24, false, false, true));
  EXPECT_FALSE(font.open(face, 128, 16, false, false, false));  // no F_16.rft
  ASSERT_TRUE(font.open(face, 128, 24, false, false, false));
  EXPECT_EQ(font.fileName(), face + "_24.rft");
  // The open file answers at once, even when it has gone from the disk since.
  std::filesystem::remove(face + "_24.rft");
  // The same face and size as the font already has open is answered from the open file without
  // touching the disk.
  EXPECT_TRUE(font.open(face, 128, 24, false, false, false));
  // Neither a settings entry nor "A": not a usable font.
  const std::string noA =
      writeFont("G", 24, buildRft("rft1", false, {{0x42, coveragePng(1, 1, {255})}}));
  // A failed open keeps the file that was open before.
  EXPECT_FALSE(font.open(noA, 128, 24, false, false, false));
  EXPECT_EQ(font.fileName(), face + "_24.rft");
}

TEST_F(RenderedFontTest, SpacesWithoutEntriesStillAdvance) {
  const std::string face =
      writeFont("S", 23, buildRft("rft1", false, {{0x41, coveragePng(1, 1, {255})}}));
  struct Case {
    std::int32_t encoding;
    std::uint32_t code;
    bool found;
    std::int32_t advance;
  };
  // At size 23 the one-byte space advances 12 and the two-byte space 23. 0x8140 is not a space
  // under encoding 2, and B has no entry, so both are not found.
  const std::vector<Case> cases = {
      {0, 32, true, 12},     {0, 0x8140, true, 23}, {2, 0x3000, true, 23},
      {2, 0x8140, false, 0}, {0, 0x42, false, 0},   {2, 32, true, 12},
  };
  for (const Case& test : cases) {
    CRenderedFont font(context);
    // The encoding is set before open, as each case needs its own.
    font.setEncoding(test.encoding);
    ASSERT_TRUE(font.open(face, 128, 23, false, false, false));
    SGlyphBitmap glyph;
    EXPECT_EQ(font.getGlyph(test.code, glyph), test.found) << std::hex << test.code;
    if (!test.found) continue;
    EXPECT_EQ(glyph.advance, test.advance) << std::hex << test.code;
    EXPECT_EQ(glyph.bitmap, nullptr);
  }
}

TEST_F(RenderedFontTest, UnicodeAnswerIsAskedOncePerFile) {
  const std::string face = writeFont(
      "U", 10,
      buildRft("rft3", true,
               {{0, textBytes("[FONT]\nCHARSET=UTF-8\n")}, {0x3042, coveragePng(1, 1, {255})}}));
  CRenderedFont font(context);
  ASSERT_TRUE(font.open(face, 128, 10, false, false, false));
  // The charset answer is cached by file name, true for UTF-8.
  ASSERT_EQ(context->rftCharsets().count(face + "_10.rft"), 1u);
  EXPECT_TRUE(context->rftCharsets()[face + "_10.rft"]);
  // The cached answer rules: told otherwise, the file is read with the Shift_JIS ranges.
  context->rftCharsets()[face + "_10.rft"] = false;
  CRenderedFont other(context);
  ASSERT_TRUE(other.open(face, 128, 10, false, false, false));
  SGlyphBitmap glyph;
  EXPECT_FALSE(other.getGlyph(0x3042, glyph));
}

TEST_F(RenderedFontTest, RendererDrawsCellsFromRftGlyphs) {
  const std::string face =
      writeFont("R", 16, buildRft("rft1", false, {{0x41, coveragePng(2, 1, {255, 64})}}));
  CFontRenderer renderer(context, {std::make_shared<CRenderedFont>(context)});
  ASSERT_TRUE(renderer.select(face, 128, 16, false, false, false, false, false));
  // Coverage becomes the alpha of the straight colour: 255 gives FF336699 and 64 gives 40336699.
  const CClippedSurface cell = renderer.render(0x41, 0x336699, 0, 0);
  ASSERT_FALSE(cell.empty());
  EXPECT_EQ(cell.rect.getWidth(), 2);
  EXPECT_EQ(cell.rect.getHeight(), 1);
  EXPECT_EQ(cell.surface->getPixel(CPoint(cell.rect.getLeft(), cell.rect.getTop())), 0xFF336699);
  EXPECT_EQ(cell.surface->getPixel(CPoint(cell.rect.getLeft() + 1, cell.rect.getTop())),
            0x40336699);
}

}  // namespace
}  // namespace velmora
