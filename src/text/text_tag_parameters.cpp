/*
 * Reads the parameters of a tag block into the text records. applyFontParameters writes into a
 * CTextProperty only the fields whose parameter is present. Percent scales become 16.16, colours
 * are parsed from hex text, and the style and mode words become numbers. transitionItemFrom builds
 * one scetween item: it picks the target by name and marks whole-text targets. It chooses between
 * the time and msec parameters and sets the direction from the type.
 */
#include "text/text_tag_parameters.h"

#include <cstdint>
#include <string_view>

#include "display/easing.h"
#include "tags/tag_parameters.h"

namespace velmora {

namespace {

// Every reader returns early when the key is absent, so a tag changes only what it names.
void readInt(const CScriptBlock& block, const char* key, std::int32_t& field) {
  if (block.has(key)) field = paramInt(block, key);
}

// Sizes are kept in 8 bits, as the glyph cache keys them.
void readSize(const CScriptBlock& block, const char* key, std::uint8_t& field) {
  if (block.has(key)) field = static_cast<std::uint8_t>(paramInt(block, key));
}

void readPercent(const CScriptBlock& block, const char* key, std::int32_t& field) {
  // Example: 150 becomes 65536 + 50 * 65536 / 100 = 98304.
  if (block.has(key)) field = textPercentToFixed(paramInt(block, key));
}

void readColor(const CScriptBlock& block, const char* key, std::uint32_t& field) {
  if (block.has(key)) field = parseHexColor(paramText(block, key));
}

// Any non-zero number turns the switch on.
void readSwitch(const CScriptBlock& block, const char* key, bool& field) {
  if (block.has(key)) field = paramInt(block, key) != 0;
}

// Splits the style text at commas and ORs the bits of each known word. Words are compared exactly,
// with no trimming, so " bold" adds nothing, and unknown or empty words add nothing. Example:
// "bold,italic" gives 0x08 | 0x10 = 0x18, and "outline_shadow" gives 0x06.
std::int32_t styleBits(const std::string& text) {
  struct SWord {
    std::string_view word;
    std::int32_t bits;
  };
  static constexpr SWord kWords[] = {
      {"single", kTextStyleSingle},       {"shadow", kTextStyleShadow},
      {"outline", kTextStyleOutline},     {"bold", kTextStyleBold},
      {"italic", kTextStyleItalic},       {"underline", kTextStyleUnderline},
      {"strikeout", kTextStyleStrikeout}, {"outline_shadow", kTextStyleShadow | kTextStyleOutline},
  };
  std::int32_t bits = 0;
  std::string_view rest = text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    for (const SWord& known : kWords) {
      if (known.word == word) bits |= known.bits;
    }
    // The last word, or the only one, is handled before the loop ends.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return bits;
}

}  // namespace

void applyFontParameters(const CScriptBlock& block, CTextProperty& property) {
  readInt(block, "left", property.left);
  readInt(block, "top", property.top);
  readInt(block, "width", property.width);
  readInt(block, "height", property.height);
  readInt(block, "entirealpha", property.entirealpha);
  readInt(block, "entireanchorx", property.entireanchorx);
  readInt(block, "entireanchory", property.entireanchory);
  readInt(block, "entirerotate", property.entirerotate);
  readInt(block, "alpha", property.alpha);
  readInt(block, "rotate", property.rotate);
  readInt(block, "spacetop", property.spacetop);
  readInt(block, "spacemiddle", property.spacemiddle);
  readInt(block, "spacebottom", property.spacebottom);
  readInt(block, "kerning", property.kerning);
  readInt(block, "rubykerning", property.rubykerning);
  readSize(block, "size", property.size);
  readSize(block, "rubysize", property.rubysize);
  readPercent(block, "entirexscale", property.entirexscale);
  readPercent(block, "entireyscale", property.entireyscale);
  readPercent(block, "xscale", property.xscale);
  readPercent(block, "yscale", property.yscale);
  readColor(block, "color", property.color);
  readColor(block, "shadowcolor", property.shadowcolor);
  readColor(block, "outlinecolor", property.outlinecolor);
  // Face names are stored as written; nothing checks that the face exists.
  if (block.has("face")) property.face = paramText(block, "face");
  if (block.has("rubyface")) property.rubyface = paramText(block, "rubyface");
  readSwitch(block, "anchorcenter", property.anchorcenter);
  readSwitch(block, "visible", property.visible);
  readSwitch(block, "vertical", property.vertical);
  readSwitch(block, "hung", property.hung);
  // The four checks are separate, so a word that matches none leaves the mode as it was.
  if (block.has("layermode")) {
    const std::string mode = paramText(block, "layermode");
    if (mode == "normal") property.layermode = kTextLayerModeNormal;
    if (mode == "add") property.layermode = kTextLayerModeAdd;
    if (mode == "multiply") property.layermode = kTextLayerModeMultiply;
    if (mode == "screen") property.layermode = kTextLayerModeScreen;
  }
  if (block.has("align")) {
    const std::string align = paramText(block, "align");
    if (align == "left") property.align = kTextAlignLeft;
    if (align == "center") property.align = kTextAlignCenter;
    if (align == "right") property.align = kTextAlignRight;
    if (align == "equalize") property.align = kTextAlignEqualize;
  }
  // A style parameter replaces all the bits; it does not add to the current style.
  if (block.has("style")) property.style = styleBits(paramText(block, "style"));
}

std::int32_t transitionEase(const std::string& name) {
  if (name == "none") return 0;
  // The easing table numbers the named easings 1-30 in the same order; its 0 is the answer for
  // every text it does not know.
  const std::int32_t type = easingType(name);
  return type == 0 ? kTextTweenEaseUnset : type;
}

CTextTweenInfo transitionItemFrom(const CScriptBlock& block) {
  static constexpr std::string_view kTargets[] = {"left",   "top",    "alpha",
                                                  "xscale", "yscale", "rotate"};
  CTextTweenInfo item;
  const std::string param = paramText(block, "param");
  // The index into kTargets is the target number, so "alpha" gives 2. When no name matches, the
  // item keeps its default target.
  for (std::int32_t target = 0; target < 6; ++target) {
    if (param == kTargets[target]) item.target = target;
    // An "entire" prefix picks the same target on the whole-text transform. Example:
    // "entirerotate" gives target 5 with entire set.
    if (param.size() > 6 && param.compare(0, 6, "entire") == 0 &&
        std::string_view(param).substr(6) == kTargets[target]) {
      item.target = target;
      item.entire = true;
    }
  }
  item.ease = transitionEase(paramText(block, "ease"));
  item.diff = paramInt(block, "diff");
  item.delay = paramInt(block, "delay");
  // When both are given, time wins over msec.
  item.time = block.has("time") ? paramInt(block, "time") : paramInt(block, "msec");
  item.randomdelay = paramBool(block, "randomdelay", false);
  const std::string type = paramText(block, "type");
  // Only the four listed types are reveals; any other type, or none, makes an item that runs out.
  item.out =
      !(type == "in" || type == "show" || type == "backlog_down_in" || type == "backlog_up_in");
  // Scale diffs arrive in percent and are turned into 16.16 like the property scales, so a diff of
  // 50 becomes 32768.
  if (item.target == kTextTweenXScale || item.target == kTextTweenYScale)
    item.diff = textPercentToFixed(item.diff);
  return item;
}

}  // namespace velmora
