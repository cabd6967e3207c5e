// CFontProperty: the font property set as it is saved (an indexed block with fixed field ids)
// and as the `var` functions that report message tags write it (the "font,…" text form).
#pragma once

#include <string>

#include "files/serializer.h"
#include "text/text_property.h"

namespace velmora {

class CFontProperty : public ISerializable {
 public:
  CFontProperty() = default;
  explicit CFontProperty(const CTextProperty& property) : m_property(property) {}

  const CTextProperty& get() const { return m_property; }
  CTextProperty& get() { return m_property; }
  void set(const CTextProperty& property) { m_property = property; }

  // Field ids 1–31 and 33–34 (32 is not assigned); reading takes whatever ids are present and
  // leaves the other fields as they are.
  void save(CSerializer& serializer) const override;
  void load(CSerializer& serializer) override;

  // "font,left,0,top,0,…,style,bold\,italic": the pairs in their fixed order; scales in
  // percent, colours as "0x%X", switches as "1"/"0", layermode and align as words (nothing for
  // an unknown layermode), the style words in bit order joined by a backslash and a comma.
  std::string toText() const;

  bool operator==(const CFontProperty& other) const { return m_property == other.m_property; }

 private:
  CTextProperty m_property;
};

}  // namespace velmora
