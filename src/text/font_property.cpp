/*
 * Converts a font property set to and from the serializer, and into its text form. visitFields
 * names each field once together with its id. Both save and load walk that single list, so writing
 * and reading use the same ids. toText writes the pairs in its own order instead, using one small
 * helper per kind of value; each helper puts a comma before its pair, after the leading "font".
 */
#include "text/font_property.h"

#include <cstdio>

namespace velmora {

namespace {

// Field ids of the save form.
enum : std::uint32_t {
  // Each id keys one field in saved data. Once saves exist, an id must keep its field and must not
  // be given to another.
  kIdFace = 1,
  kIdRubyFace = 2,
  kIdLeft = 3,
  kIdTop = 4,
  kIdWidth = 5,
  kIdHeight = 6,
  kIdEntireAnchorX = 7,
  kIdEntireAnchorY = 8,
  kIdAnchorCenter = 9,
  kIdEntireAlpha = 10,
  kIdEntireXScale = 11,
  kIdEntireYScale = 12,
  kIdEntireRotate = 13,
  kIdLayerMode = 14,
  kIdVisible = 15,
  kIdAlpha = 16,
  kIdXScale = 17,
  kIdYScale = 18,
  kIdRotate = 19,
  kIdSize = 20,
  kIdRubySize = 21,
  kIdSpaceTop = 22,
  kIdSpaceMiddle = 23,
  kIdSpaceBottom = 24,
  kIdColor = 25,
  kIdShadowColor = 26,
  kIdOutlineColor = 27,
  kIdAlign = 28,
  kIdStyle = 29,
  kIdVertical = 30,
  kIdHung = 31,
  kIdKerning = 33,
  kIdRubyKerning = 34,
};

// Visits every field with its id, for writing and reading alike.
template <class Property, class Visit>
void visitFields(Property& p, Visit&& visit) {
  // Adding a field takes one id above and one visit here; save and load then both cover it.
  visit(kIdFace, p.face);
  visit(kIdRubyFace, p.rubyface);
  visit(kIdLeft, p.left);
  visit(kIdTop, p.top);
  visit(kIdWidth, p.width);
  visit(kIdHeight, p.height);
  visit(kIdEntireAnchorX, p.entireanchorx);
  visit(kIdEntireAnchorY, p.entireanchory);
  visit(kIdAnchorCenter, p.anchorcenter);
  visit(kIdEntireAlpha, p.entirealpha);
  visit(kIdEntireXScale, p.entirexscale);
  visit(kIdEntireYScale, p.entireyscale);
  visit(kIdEntireRotate, p.entirerotate);
  visit(kIdLayerMode, p.layermode);
  visit(kIdVisible, p.visible);
  visit(kIdAlpha, p.alpha);
  visit(kIdXScale, p.xscale);
  visit(kIdYScale, p.yscale);
  visit(kIdRotate, p.rotate);
  visit(kIdSize, p.size);
  visit(kIdRubySize, p.rubysize);
  visit(kIdSpaceTop, p.spacetop);
  visit(kIdSpaceMiddle, p.spacemiddle);
  visit(kIdSpaceBottom, p.spacebottom);
  visit(kIdColor, p.color);
  visit(kIdShadowColor, p.shadowcolor);
  visit(kIdOutlineColor, p.outlinecolor);
  visit(kIdAlign, p.align);
  visit(kIdStyle, p.style);
  visit(kIdVertical, p.vertical);
  visit(kIdHung, p.hung);
  visit(kIdKerning, p.kerning);
  visit(kIdRubyKerning, p.rubykerning);
}

void appendNumber(std::string& text, const char* key, std::int32_t value) {
  text += ',';
  text += key;
  text += ',';
  text += std::to_string(value);
}

void appendColor(std::string& text, const char* key, std::uint32_t value) {
  char buffer[16];
  // Sixteen bytes hold "0x", up to eight digits and the terminator. Digits are upper case without
  // zero padding, so 0x0000FF is written "0xFF".
  std::snprintf(buffer, sizeof buffer, "0x%X", value);
  text += ',';
  text += key;
  text += ',';
  text += buffer;
}

void appendText(std::string& text, const char* key, const std::string& value) {
  text += ',';
  text += key;
  text += ',';
  text += value;
}

void appendSwitch(std::string& text, const char* key, bool value) {
  appendText(text, key, value ? "1" : "0");
}

}  // namespace

void CFontProperty::save(CSerializer& serializer) const {
  visitFields(m_property,
              [&](std::uint32_t id, const auto& value) { serializer.write(id, value); });
}

void CFontProperty::load(CSerializer& serializer) {
  visitFields(m_property, [&](std::uint32_t id, auto& value) {
    // A field whose data is damaged leaves the value as it was.
    auto copy = value;
    // Reading into a copy keeps a partly read value from reaching the field when read reports
    // failure.
    if (serializer.read(id, copy)) value = copy;
  });
}

std::string CFontProperty::toText() const {
  const CTextProperty& p = m_property;
  std::string text = "font";
  // This order is not the id order. Only the four scales pass through textFixedToPercent; every
  // other number is written as it is stored.
  appendNumber(text, "left", p.left);
  appendNumber(text, "top", p.top);
  appendNumber(text, "width", p.width);
  appendNumber(text, "height", p.height);
  appendNumber(text, "entirealpha", p.entirealpha);
  appendNumber(text, "entireanchorx", p.entireanchorx);
  appendNumber(text, "entireanchory", p.entireanchory);
  appendNumber(text, "entirerotate", p.entirerotate);
  appendNumber(text, "alpha", p.alpha);
  appendNumber(text, "rotate", p.rotate);
  appendNumber(text, "size", p.size);
  appendNumber(text, "rubysize", p.rubysize);
  appendNumber(text, "spacetop", p.spacetop);
  appendNumber(text, "spacemiddle", p.spacemiddle);
  appendNumber(text, "spacebottom", p.spacebottom);
  appendNumber(text, "kerning", p.kerning);
  appendNumber(text, "rubykerning", p.rubykerning);
  appendNumber(text, "entirexscale", textFixedToPercent(p.entirexscale));
  appendNumber(text, "entireyscale", textFixedToPercent(p.entireyscale));
  appendNumber(text, "xscale", textFixedToPercent(p.xscale));
  appendNumber(text, "yscale", textFixedToPercent(p.yscale));
  appendColor(text, "color", p.color);
  appendColor(text, "shadowcolor", p.shadowcolor);
  appendColor(text, "outlinecolor", p.outlinecolor);
  appendText(text, "face", p.face);
  appendText(text, "rubyface", p.rubyface);
  appendSwitch(text, "anchorcenter", p.anchorcenter);
  appendSwitch(text, "visible", p.visible);
  appendSwitch(text, "vertical", p.vertical);
  appendSwitch(text, "hung", p.hung);
  // A layermode outside the four known values writes no pair at all, not even an empty one.
  switch (p.layermode) {
    case kTextLayerModeNormal:
      text += ",layermode,normal";
      break;
    case kTextLayerModeAdd:
      text += ",layermode,add";
      break;
    case kTextLayerModeMultiply:
      text += ",layermode,multiply";
      break;
    case kTextLayerModeScreen:
      text += ",layermode,screen";
      break;
    default:
      break;
  }
  // As with layermode, an align outside the four known values writes no pair.
  switch (p.align) {
    case kTextAlignLeft:
      text += ",align,left";
      break;
    case kTextAlignCenter:
      text += ",align,center";
      break;
    case kTextAlignRight:
      text += ",align,right";
      break;
    case kTextAlignEqualize:
      text += ",align,equalize";
      break;
    default:
      break;
  }
  // The style key is always written. With no bits set, the text ends in ",style," with an empty
  // value.
  text += ",style,";
  static constexpr const char* kStyleWords[] = {"single", "shadow",    "outline",  "bold",
                                                "italic", "underline", "strikeout"};
  bool first = true;
  // Bit n selects kStyleWords[n]. Style 0x18 sets bits 3 and 4 and gives "bold\,italic"; bits
  // above 6 are never looked at.
  for (int bit = 0; bit < 7; ++bit) {
    if ((p.style & (1 << bit)) == 0) continue;
    // The flag keeps the separator off the first word, so it appears only between words.
    if (!first) text += "\\,";
    text += kStyleWords[bit];
    first = false;
  }
  return text;
}

}  // namespace velmora
