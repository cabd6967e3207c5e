// Outline sources on a real face (IPA Gothic, installed by the setup script; skipped without
// it): the game-file source and its shared faces, and the installed-font source with its
// metrics, encodings, made-up bold and italic, one-bit rendering and spaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "files/file.h"
#include "fixed_font.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "fonts/freetype_font.h"
#include "fonts/one_font.h"
#include "fonts/system_font.h"
#include "platform/font_source.h"
#include "support/temp_directory.h"

namespace velmora {
namespace {

// SetUp skips every test when this file is absent. The same path serves as the game-file face and
// as the installed-font service's answer.
const char* const kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Names every face by the one installed file and remembers what it was asked.
class CIpaFontSource : public IFontSource {
 public:
  // The family names asked for, in order, so a test can check the name the source sent.
  std::vector<std::string> asked;
  // Ignores both style flags, so every family and style resolves to the one file.
  std::string findFace(const std::string& familyName, bool, bool) override {
    asked.push_back(familyName);
    return kIpaGothic;
  }
  std::vector<std::string> families(bool) override { return {"IPAGothic"}; }
};

// Copies the visible bytes of each row and drops the pitch padding, so bitmaps of different pitch
// compare equal. A mono row takes (width + 7) / 8 bytes, so a width of 10 gives 2; any other kind
// is taken as one byte per pixel.
std::vector<std::uint8_t> pixelsOf(const SGlyphBitmap& glyph) {
  std::vector<std::uint8_t> pixels;
  const int rowBytes = glyph.bytesPerPixel == 0 ? (glyph.width + 7) / 8 : glyph.width;
  for (int y = 0; y < glyph.rows; ++y) {
    pixels.insert(pixels.end(), glyph.bitmap + y * glyph.pitch,
                  glyph.bitmap + y * glyph.pitch + rowBytes);
  }
  return pixels;
}

// Starting from 0L makes std::accumulate sum in long rather than in the byte type.
long coverageSum(const SGlyphBitmap& glyph) {
  const std::vector<std::uint8_t> pixels = pixelsOf(glyph);
  return std::accumulate(pixels.begin(), pixels.end(), 0L);
}

class OutlineFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the test body as well.
    if (!std::filesystem::exists(kIpaGothic)) GTEST_SKIP() << "IPA Gothic is not installed";
    // A file factory and the installed source are given, with no renderer: these tests read glyph
    // bitmaps only and never make cells.
    context = std::make_shared<CFontContext>(std::make_shared<CFileFactory>(), nullptr, nullptr,
                                             &installed);
  }

  // Declared before the context, so it outlives the context that holds its address.
  CIpaFontSource installed;
  std::shared_ptr<CFontContext> context;
};

TEST_F(OutlineFontTest, GameFileFaceServesPlainStyleOnly) {
  CFreeTypeFont font(context);
  // The game-file source refuses bold, italic and one-bit styles, then a missing file and a file
  // that is not a font.
  EXPECT_FALSE(font.open(kIpaGothic, 128, 24, true, false, false));
  EXPECT_FALSE(font.open(kIpaGothic, 128, 24, false, true, false));
  EXPECT_FALSE(font.open(kIpaGothic, 128, 24, false, false, true));
  EXPECT_FALSE(font.open("no-such-font.ttf", 128, 24, false, false, false));
  TemporaryDirectory directory;
  EXPECT_FALSE(font.open(directory.write("text.ttf", "not a font"), 128, 24, false, false, false));
  // Failed opens leave no shared face behind.
  EXPECT_TRUE(context->outlineFaces().empty());

  ASSERT_TRUE(font.open(kIpaGothic, 128, 24, false, false, false));
  EXPECT_EQ(font.getSize(), 24);
  // Shared faces are kept by path, and the face is reached through its FreeType handle.
  const FT_Face face = context->outlineFaces().at(kIpaGothic)->face();
  // The baseline is the ascender scaled from font units to pixels with integer division. For
  // instance, an ascender of 880 in 1000 units per em at 24 ppem gives 21120 / 1000 = 21.
  EXPECT_EQ(font.baseline(), face->ascender * face->size->metrics.y_ppem / face->units_per_EM);
  EXPECT_GT(font.baseline(), 12);
  EXPECT_LT(font.baseline(), 24);
}

// Opening one path twice shares one face and counts its users. Each destruction lowers the count,
// and the last one removes the entry.
TEST_F(OutlineFontTest, FacesAreSharedAndFreedWithTheirLastUser) {
  auto first = std::make_unique<CFreeTypeFont>(context);
  auto second = std::make_unique<CFreeTypeFont>(context);
  ASSERT_TRUE(first->open(kIpaGothic, 128, 24, false, false, false));
  // Same file at another size: no second face is made.
  ASSERT_TRUE(second->open(kIpaGothic, 128, 12, false, false, false));
  ASSERT_EQ(context->outlineFaces().size(), 1u);
  EXPECT_EQ(context->outlineFaces().at(kIpaGothic)->users, 2);

  // The shared face is sized again for each user.
  SGlyphBitmap large;
  SGlyphBitmap small;
  ASSERT_TRUE(first->getGlyph(0x41, large));
  const std::vector<std::uint8_t> largePixels = pixelsOf(large);
  ASSERT_TRUE(second->getGlyph(0x41, small));
  EXPECT_LT(small.rows, large.rows);
  // The face was last sized to 12 by the second font. The first font must size it back to 24 and
  // get the same pixels as before.
  ASSERT_TRUE(first->getGlyph(0x41, large));
  EXPECT_EQ(pixelsOf(large), largePixels);

  second.reset();
  EXPECT_EQ(context->outlineFaces().at(kIpaGothic)->users, 1);
  first.reset();
  // The last user has gone, so the shared face is removed from the map.
  EXPECT_TRUE(context->outlineFaces().empty());
}

TEST_F(OutlineFontTest, GameFileGlyphsAndShiftJisCodes) {
  CFreeTypeFont font(context);
  ASSERT_TRUE(font.open(kIpaGothic, 128, 24, false, false, false));
  SGlyphBitmap glyph;
  // Encoding 2 takes the Unicode code. Encoding 0 takes the same character's two-byte code and
  // must give identical pixels.
  font.setEncoding(2);
  ASSERT_TRUE(font.getGlyph(0x3042, glyph));
  EXPECT_EQ(glyph.bytesPerPixel, 1);
  // The bitmap must lie inside a cell of advance by cell height, at non-negative offsets.
  EXPECT_GE(glyph.cellHeight, 24);
  EXPECT_GE(glyph.top, 0);
  EXPECT_GE(glyph.left, 0);
  EXPECT_GE(glyph.advance, glyph.left + glyph.width);
  EXPECT_GE(glyph.cellHeight, glyph.top + glyph.rows);
  EXPECT_GT(coverageSum(glyph), 0);
  const std::vector<std::uint8_t> unicode = pixelsOf(glyph);
  font.setEncoding(0);
  ASSERT_TRUE(font.getGlyph(0x82A0, glyph));  // あ in Shift_JIS
  EXPECT_EQ(pixelsOf(glyph), unicode);
}

// The outline source refuses bold, so the renderer falls through to the next source. A plain
// select is taken by the outline source and never reaches it.
TEST_F(OutlineFontTest, BoldFallsThroughTheOutlineSource) {
  auto outline = std::make_shared<CFreeTypeFont>(context);
  auto next = std::make_shared<testing::CFixedFont>();
  CFontRenderer renderer(context, {outline, next});
  ASSERT_TRUE(renderer.select(kIpaGothic, 128, 24, false, false, false, false, false));
  EXPECT_TRUE(next->opened.empty());
  ASSERT_TRUE(renderer.select(kIpaGothic, 128, 24, true, false, false, false, false));
  EXPECT_EQ(next->opened.size(), 1u);
}

TEST_F(OutlineFontTest, InstalledFaceMetricsAndNames) {
  CSystemFont font(context);
  // Set before open, so the face name below is read in encoding 0.
  font.setEncoding(0);
  // The face name given as encoding-0 bytes. Open converts it to UTF-8 before asking the service,
  // as the next checks show.
  const std::string shiftJisName = "\x82\x6C\x82\x72\x81\x40\x83\x53\x83\x56\x83\x62\x83\x4E";
  ASSERT_TRUE(font.open(shiftJisName, 128, 24, false, false, false));
  ASSERT_EQ(installed.asked.size(), 1u);
  EXPECT_EQ(installed.asked[0], "ＭＳ　ゴシック");  // converted to UTF-8 for the service
  EXPECT_GT(font.ascent(), 12);
  EXPECT_LE(font.ascent(), 24);
  EXPECT_GE(font.getUnderscoreSize(), 1);
  EXPECT_GE(font.getStrikeoutSize(), 1);
  // Positions are measured down from the cell's top: the underscore below the baseline, the
  // strikeout above it.
  EXPECT_GT(font.getUnderscorePosition(), font.ascent());
  // The underscore ends inside the 24-pixel cell.
  EXPECT_LE(font.getUnderscorePosition() + font.getUnderscoreSize(), 24);  // inside the cell
  EXPECT_LT(font.getStrikeoutPosition(), font.ascent());
  EXPECT_GT(font.getStrikeoutPosition(), 0);
  // The two-byte space is exactly twice the one-byte space.
  EXPECT_EQ(font.twoByteSpace(), 2 * font.oneByteSpace());
  // A face opened plain neither emboldens nor slants.
  EXPECT_FALSE(font.emboldens());
  EXPECT_FALSE(font.slants());

  CFontContext empty(nullptr, nullptr, nullptr, nullptr);
  // A no-op deleter, because the context lives on the stack. With no installed-font service, open
  // must fail.
  CSystemFont withoutService(std::shared_ptr<CFontContext>(&empty, [](CFontContext*) {}));
  EXPECT_FALSE(withoutService.open("x", 128, 24, false, false, false));
}

TEST_F(OutlineFontTest, InstalledFaceGlyphsByEncoding) {
  CSystemFont font(context);
  ASSERT_TRUE(font.open("IPAGothic", 128, 24, false, false, false));
  SGlyphBitmap glyph;
  font.setEncoding(2);
  ASSERT_TRUE(font.getGlyph(0x3042, glyph));
  EXPECT_EQ(glyph.bytesPerPixel, 1);
  // Rows of installed-font bitmaps are padded to a multiple of 4 bytes, which pixelsOf strips.
  EXPECT_EQ(glyph.pitch % 4, 0);
  EXPECT_GE(glyph.advance, glyph.left + glyph.width);
  const std::vector<std::uint8_t> unicode = pixelsOf(glyph);
  font.setEncoding(0);
  ASSERT_TRUE(font.getGlyph(0x82A0, glyph));
  EXPECT_EQ(pixelsOf(glyph), unicode);
  font.setEncoding(1);
  // Encoding 1 gives no glyphs from this source at all, not even ASCII.
  EXPECT_FALSE(font.getGlyph(0xA4A2, glyph));  // EUC-JP has no glyphs here
  EXPECT_FALSE(font.getGlyph(0x41, glyph));
}

// Spaces need no bitmap: code 32 advances by the one-byte width, and the ideographic space in
// either encoding advances by the two-byte width.
TEST_F(OutlineFontTest, SpacesTakeTheAverageWidthAdvances) {
  CSystemFont font(context);
  font.setEncoding(2);
  ASSERT_TRUE(font.open("IPAGothic", 128, 24, false, false, false));
  SGlyphBitmap glyph;
  ASSERT_TRUE(font.getGlyph(32, glyph));
  EXPECT_EQ(glyph.bitmap, nullptr);
  EXPECT_EQ(glyph.advance, font.oneByteSpace());
  ASSERT_TRUE(font.getGlyph(0x3000, glyph));
  EXPECT_EQ(glyph.advance, font.twoByteSpace());
  font.setEncoding(0);
  ASSERT_TRUE(font.getGlyph(0x8140, glyph));
  EXPECT_EQ(glyph.advance, font.twoByteSpace());
}

TEST_F(OutlineFontTest, MadeUpBoldItalicAndOneBitGlyphs) {
  CSystemFont regular(context);
  CSystemFont bold(context);
  CSystemFont italic(context);
  CSystemFont mono(context);
  // The encoding is set before open so that every font reads code 0x6F22 as Unicode.
  for (CSystemFont* font : {&regular, &bold, &italic, &mono}) font->setEncoding(2);
  ASSERT_TRUE(regular.open("IPAGothic", 128, 32, false, false, false));
  ASSERT_TRUE(bold.open("IPAGothic", 128, 32, true, false, false));
  ASSERT_TRUE(italic.open("IPAGothic", 128, 32, false, true, false));
  ASSERT_TRUE(mono.open("IPAGothic", 128, 32, false, false, true));
  EXPECT_TRUE(bold.emboldens());
  EXPECT_TRUE(italic.slants());

  SGlyphBitmap plainGlyph, boldGlyph, italicGlyph, monoGlyph;
  ASSERT_TRUE(regular.getGlyph(0x6F22, plainGlyph));  // 漢
  const long plainCoverage = coverageSum(plainGlyph);
  const std::vector<std::uint8_t> plainPixels = pixelsOf(plainGlyph);
  ASSERT_TRUE(bold.getGlyph(0x6F22, boldGlyph));
  // The made-up bold must add over a tenth to the coverage, computed in integers as plain coverage
  // × 11 / 10.
  EXPECT_GT(coverageSum(boldGlyph), plainCoverage * 11 / 10);
  ASSERT_TRUE(italic.getGlyph(0x6F22, italicGlyph));
  // The slant widens the bitmap.
  EXPECT_GT(italicGlyph.width, plainGlyph.width);
  ASSERT_TRUE(mono.getGlyph(0x6F22, monoGlyph));
  // One-bit glyphs report 0 bytes per pixel. The pitch is a multiple of 4 and holds at least width
  // bits.
  EXPECT_EQ(monoGlyph.bytesPerPixel, 0);
  EXPECT_EQ(monoGlyph.pitch % 4, 0);
  EXPECT_GE(monoGlyph.pitch * 8, monoGlyph.width);
  // The shared face is left without the slant for the next user.
  ASSERT_TRUE(regular.getGlyph(0x6F22, plainGlyph));
  EXPECT_EQ(pixelsOf(plainGlyph), plainPixels);
}

}  // namespace
}  // namespace velmora
