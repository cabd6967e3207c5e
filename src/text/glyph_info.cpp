/*
 * Writes and reads the glyph settings as nine tagged fields, ids 1 to 9, in the same order both
 * ways.
 */
#include "text/glyph_info.h"

namespace velmora {

void CGlyphInfo::save(CSerializer& serializer) const {
  serializer.write(1, homing);
  serializer.write(2, hasClickGlyph);
  serializer.write(3, hasPageGlyph);
  serializer.write(4, clickLayer);
  serializer.write(5, pageLayer);
  serializer.write(6, left);
  serializer.write(7, top);
  serializer.write(8, rpleft);
  serializer.write(9, rptop);
}

void CGlyphInfo::load(CSerializer& serializer) {
  // Unlike CFontProperty::load, each read goes straight into the member, and its result is not
  // checked.
  serializer.read(1, homing);
  serializer.read(2, hasClickGlyph);
  serializer.read(3, hasPageGlyph);
  serializer.read(4, clickLayer);
  serializer.read(5, pageLayer);
  serializer.read(6, left);
  serializer.read(7, top);
  serializer.read(8, rpleft);
  serializer.read(9, rptop);
}

}  // namespace velmora
