// CGlyphInfo: the click-wait glyph settings of one message layer (the `glyph` tag): which layers
// of the layer tree are the click glyph and the page glyph (shown when the next tag turns the
// page), where they stand relative to the end of the text, and whether they follow the text
// (homing) or are only made visible where they are.
#pragma once

#include <cstdint>
#include <string>

#include "files/serializer.h"

namespace velmora {

class CGlyphInfo : public ISerializable {
 public:
  bool homing = false;
  bool hasClickGlyph = false;
  bool hasPageGlyph = false;
  std::string clickLayer;
  std::string pageLayer;
  std::int32_t left = 0;  // click glyph offset
  std::int32_t top = 0;
  std::int32_t rpleft = 0;  // page glyph offset
  std::int32_t rptop = 0;

  // Field ids 1 homing, 2 has click glyph, 3 has page glyph, 4 click layer, 5 page layer, 6 left,
  // 7 top, 8 rpleft, 9 rptop.
  void save(CSerializer& serializer) const override;
  void load(CSerializer& serializer) override;

  bool operator==(const CGlyphInfo& other) const {
    return homing == other.homing && hasClickGlyph == other.hasClickGlyph &&
           hasPageGlyph == other.hasPageGlyph && clickLayer == other.clickLayer &&
           pageLayer == other.pageLayer && left == other.left && top == other.top &&
           rpleft == other.rpleft && rptop == other.rptop;
  }
};

}  // namespace velmora
