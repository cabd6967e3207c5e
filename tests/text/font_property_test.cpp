// The font property set: percent and 16.16, the save form and the text form.
#include <gtest/gtest.h>

#include <string>

#include "files/serializer.h"
#include "text/font_property.h"

namespace velmora {
namespace {

// Both directions are checked for each pair. Fixed is percent × 65536 / 100, so 150 gives 98304
// and -50 gives -32768. 33 × 65536 / 100 is 21626.88, stored as 21626, and 21626 × 100 / 65536 is
// about 32.999, so the way back must come out at 33 rather than truncating to 32.
TEST(FontProperty, PercentConvertsTo16Dot16AndBack) {
  struct SCase {
    std::int32_t percent;
    std::int32_t fixed;
  };
  for (const SCase& c : {SCase{100, 65536}, SCase{150, 98304}, SCase{33, 21626}, SCase{0, 0},
                         SCase{-50, -32768}, SCase{250, 163840}}) {
    EXPECT_EQ(textPercentToFixed(c.percent), c.fixed) << c.percent;
    EXPECT_EQ(textFixedToPercent(c.fixed), c.percent) << c.fixed;
  }
}

// Every field gets a value that differs from its default (compare the default text form below). A
// field that save or load skipped would leave the loaded copy at its default and fail the equality
// check.
CTextProperty unusualProperty() {
  CTextProperty p;
  p.left = 1;
  p.top = 2;
  p.width = 3;
  p.height = 4;
  p.entireanchorx = 5;
  p.entireanchory = 6;
  p.anchorcenter = false;
  p.entirealpha = 7;
  p.entirexscale = 8;
  p.entireyscale = 9;
  p.entirerotate = 10;
  p.layermode = kTextLayerModeScreen;
  p.visible = false;
  p.alpha = 11;
  p.xscale = 12;
  p.yscale = 13;
  p.rotate = 14;
  p.face = "face";
  p.rubyface = "ruby";
  // 200 still fits the one-byte size field that is read back raw under id 20.
  p.size = 200;
  p.rubysize = 15;
  p.spacetop = 16;
  p.spacemiddle = 17;
  p.spacebottom = 18;
  p.kerning = -19;
  p.rubykerning = 20;
  p.color = 0x123456;
  p.shadowcolor = 0xABCDEF;
  p.outlinecolor = 0x010203;
  p.align = kTextAlignEqualize;
  p.style = 0x7F;
  p.vertical = true;
  p.hung = false;
  return p;
}

// The property is saved into a block and loaded into a default-built copy, then compared. The same
// reader is then queried by raw field id to pin the ids and widths of the save form.
TEST(FontProperty, TheSaveFormRoundTripsUnderItsFieldIds) {
  const CFontProperty saved(unusualProperty());
  CSerializer writer;
  writer.beginWrite();
  saved.save(writer);
  const CMemory block = writer.finish();

  CSerializer reader;
  ASSERT_TRUE(reader.begin(block));
  CFontProperty loaded;
  // The spot reads below use this reader after load has run, so fields are looked up by id rather
  // than consumed once in order.
  loaded.load(reader);
  EXPECT_FALSE(reader.damaged());
  EXPECT_TRUE(loaded == saved);

  // Spot checks of ids and widths: size is one byte under 20, kerning under 33, 32 is free.
  std::uint8_t size = 0;
  // Reading into a uint8_t asks for a one-byte field; reading into an int32_t below asks for four
  // bytes.
  EXPECT_TRUE(reader.read(20, size));
  EXPECT_EQ(size, 200);
  std::int32_t kerning = 0;
  EXPECT_TRUE(reader.read(33, kerning));
  EXPECT_EQ(kerning, -19);
  std::string face;
  EXPECT_TRUE(reader.read(1, face));
  EXPECT_EQ(face, "face");
  // No field is written under 32 or 35, so the ids are not simply consecutive.
  EXPECT_FALSE(reader.hasField(32));
  EXPECT_FALSE(reader.hasField(35));
}

// The block holds only width, so load must leave every other field as constructed: height stays
// 480 and face stays the default face.
TEST(FontProperty, LoadingKeepsFieldsTheBlockDoesNotHold) {
  CSerializer writer;
  writer.beginWrite();
  // Written as id 5 with a 32-bit signed value, the same shape save uses for width.
  writer.write(std::uint32_t{5}, std::int32_t{123});  // width only
  const CMemory block = writer.finish();
  CSerializer reader;
  ASSERT_TRUE(reader.begin(block));
  CFontProperty loaded;
  loaded.load(reader);
  EXPECT_EQ(loaded.get().width, 123);
  EXPECT_EQ(loaded.get().height, 480);
  EXPECT_EQ(loaded.get().face, kDefaultTextFace);
}

TEST(FontProperty, TheTextFormListsThePairsInOrder) {
  // The default text form is "font" followed by name,value pairs in a fixed order that is not
  // field order. Colours print in hex without padding (0x0), flags print as 0 or 1, layermode and
  // align print as words, and an empty style prints nothing after its name.
  const std::string defaults =
      "font,left,0,top,0,width,640,height,480,entirealpha,255,entireanchorx,0,entireanchory,0,"
      "entirerotate,0,alpha,255,rotate,0,size,24,rubysize,8,spacetop,0,spacemiddle,0,"
      "spacebottom,0,kerning,0,rubykerning,0,entirexscale,100,entireyscale,100,xscale,100,"
      "yscale,100,color,0xFFFFFF,shadowcolor,0x0,outlinecolor,0x0,face,ＭＳ ゴシック,"
      "rubyface,ＭＳ ゴシック,anchorcenter,1,visible,1,vertical,0,hung,1,layermode,normal,"
      "align,left,style,";
  EXPECT_EQ(CFontProperty().toText(), defaults);

  CTextProperty p;
  // The 16.16 value prints back as the percent 150, not as 98304.
  p.xscale = textPercentToFixed(150);
  // A layer mode with no word drops the whole layermode pair from the text, so hung comes straight
  // before align in the tail below.
  p.layermode = 3;  // no word for it
  p.align = kTextAlignEqualize;
  // Style flags print as words joined by commas, each comma escaped with a backslash so the list
  // stays one value of the pair list.
  p.style = kTextStyleShadow | kTextStyleBold | kTextStyleStrikeout;
  p.color = 0xFF00;
  const std::string text = CFontProperty(p).toText();
  EXPECT_NE(text.find(",xscale,150,"), std::string::npos);
  EXPECT_NE(text.find(",color,0xFF00,"), std::string::npos);
  EXPECT_EQ(text.find("layermode"), std::string::npos);
  const std::string tail = ",hung,1,align,equalize,style,shadow\\,bold\\,strikeout";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
}  // namespace velmora
