// How `font`, `fontdefault` and `scetween` read their parameters into the text records.
#include "text/text_tag_parameters.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

// Builds a script block under the tag's name from a parameter map, so each case can hand
// applyFontParameters or transitionItemFrom a tag without parsing any script text.
CScriptBlock tag(const char* name, CScriptBlock::Parameters parameters) {
  return CScriptBlock(name, std::move(parameters), 1);
}

// Puts one value of each kind into a single tag. "12px" is read up to its unit, and "300" is cut
// to 8 bits (300 & 0xFF is 44). The color is read as hexadecimal, the face is copied as given, and
// "1"/"0" become flags. Kerning "x" has no digits, so it reads as 0.
TEST(FontParameters, EachKindOfValueIsReadItsOwnWay) {
  CTextProperty property;
  applyFontParameters(tag("font", {{"left", "12px"},
                                   {"size", "300"},
                                   {"xscale", "150"},
                                   {"color", "ff8000"},
                                   {"face", "IPAGothic"},
                                   {"vertical", "1"},
                                   {"hung", "0"},
                                   {"kerning", "x"}}),
                      property);
  EXPECT_EQ(property.left, 12);
  EXPECT_EQ(property.size, 300 & 0xFF);  // kept in 8 bits
  // The percentage becomes 16.16 fixed point: 150 * 0x10000 / 100 is 0x18000, that is 1.5.
  EXPECT_EQ(property.xscale, 0x18000);
  EXPECT_EQ(property.color, 0xFF8000u);
  EXPECT_EQ(property.face, "IPAGothic");
  EXPECT_TRUE(property.vertical);
  EXPECT_FALSE(property.hung);
  EXPECT_EQ(property.kerning, 0);  // no digits
  // Absent parameters leave their fields alone.
  EXPECT_EQ(property.top, CTextProperty().top);
  EXPECT_EQ(property.rubyface, CTextProperty().rubyface);
}

// Each case first sets the three fields to known values, so an unknown word shows up as
// "unchanged". Style is a comma list: its bits are cleared, then each known word ORs its bit in.
// So "shadow,italic" gives 0x12 and the old 8 is lost, while "bogus" adds nothing.
TEST(FontParameters, WordsOfLayermodeAlignAndStyle) {
  struct SCase {
    const char* key;
    const char* value;
    std::int32_t layermode;
    std::int32_t align;
    std::int32_t style;
  };
  // The property starts at layermode 1 (add), align 2 (right) and style 8 (bold).
  const SCase cases[] = {
      {"layermode", "screen", 4, 2, 8},
      {"layermode", "multiply", 2, 2, 8},
      {"layermode", "darken", 1, 2, 8},  // unknown: unchanged
      {"align", "equalize", 1, 3, 8},
      {"align", "middle", 1, 2, 8},
      {"style", "shadow,italic", 1, 2, 0x12},
      {"style", "outline_shadow,bogus", 1, 2, 6},
      {"style", "", 1, 2, 0},  // the bits are cleared first
  };
  // A fresh property per case keeps one case's words from leaking into the next.
  for (const SCase& c : cases) {
    CTextProperty property;
    property.layermode = 1;
    property.align = 2;
    property.style = 8;
    applyFontParameters(tag("font", {{c.key, c.value}}), property);
    EXPECT_EQ(property.layermode, c.layermode) << c.key << "=" << c.value;
    EXPECT_EQ(property.align, c.align) << c.key << "=" << c.value;
    EXPECT_EQ(property.style, c.style) << c.key << "=" << c.value;
  }
}

// Shows how scetween parameters map onto a tween item. "in", "show" and "backlog_up_in" leave out
// false; "out" and "hide" set it. The "entire" prefix on a param sets entire and picks the rest as
// target, but "entire" alone has no target. An xscale diff of 50 percent becomes 0x8000 in 16.16,
// while an alpha diff is kept as given. "time" wins over "msec" when both appear (5, not 9). A
// missing ease stays kTextTweenEaseUnset.
TEST(TransitionItems, ScetweenParametersBuildTheItem) {
  struct SCase {
    CScriptBlock::Parameters parameters;
    std::int32_t target;
    bool entire;
    std::int32_t ease;
    std::int32_t diff;
    std::int32_t time;
    bool out;
  };
  const SCase cases[] = {
      {{{"type", "in"}, {"param", "alpha"}, {"diff", "-255"}, {"time", "300"}},
       kTextTweenAlpha,
       false,
       kTextTweenEaseUnset,
       -255,
       300,
       false},
      {{{"type", "out"}, {"param", "entirexscale"}, {"diff", "50"}, {"msec", "20"}},
       kTextTweenXScale,
       true,
       kTextTweenEaseUnset,
       0x8000,
       20,
       true},
      {{{"type", "show"}, {"param", "top"}, {"ease", "none"}, {"time", "5"}, {"msec", "9"}},
       kTextTweenTop,
       false,
       0,
       0,
       5,
       false},
      {{{"type", "hide"}, {"param", "rotate"}, {"ease", "easeinout_bounce"}},
       kTextTweenRotate,
       false,
       30,
       0,
       0,
       true},
      {{{"type", "backlog_up_in"}, {"param", "entire"}, {"ease", "easein_quad"}},
       kTextTweenNone,
       false,
       1,
       0,
       0,
       false},
  };
  for (const SCase& c : cases) {
    // The type value also labels each failure, since it differs in every case.
    const CTextTweenInfo item = transitionItemFrom(tag("scetween", c.parameters));
    const std::string where = c.parameters.at("type");
    EXPECT_EQ(item.target, c.target) << where;
    EXPECT_EQ(item.entire, c.entire) << where;
    EXPECT_EQ(item.ease, c.ease) << where;
    EXPECT_EQ(item.diff, c.diff) << where;
    EXPECT_EQ(item.time, c.time) << where;
    EXPECT_EQ(item.out, c.out) << where;
    // None of the cases names a loop, so the item's loop is always 0 here.
    EXPECT_EQ(item.loop, 0) << where;
  }
  // randomdelay is set only by "1"; "0" and an absent parameter both leave it false.
  EXPECT_TRUE(transitionItemFrom(tag("scetween", {{"randomdelay", "1"}})).randomdelay);
  EXPECT_FALSE(transitionItemFrom(tag("scetween", {{"randomdelay", "0"}})).randomdelay);
  EXPECT_FALSE(transitionItemFrom(tag("scetween", {})).randomdelay);
}

}  // namespace
}  // namespace velmora
