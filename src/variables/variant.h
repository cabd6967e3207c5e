// CVariant: one script value, either a text or a signed 32-bit integer. Each representation is
// converted to the other on demand and the converted form is cached until the value changes, so
// a variable compared as a number many times is parsed once.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class CVariant {
 public:
  // A new value is the integer 0.
  CVariant() = default;
  explicit CVariant(std::int32_t number) : m_number(number) {}
  explicit CVariant(std::string text) : m_isText(true), m_text(std::move(text)) {}
  virtual ~CVariant() = default;

  CVariant(const CVariant&) = default;
  CVariant& operator=(const CVariant&) = default;
  CVariant(CVariant&&) = default;
  CVariant& operator=(CVariant&&) = default;

  // The text of the value; an integer is formatted in decimal ("-42").
  virtual std::string getString() const;
  // The integer of the value; a text is parsed as an unsigned 32-bit number ("0x" selects
  // base 16) and taken as signed, so "99999999999" reads as -1.
  virtual std::int32_t getInt() const;
  virtual void setString(std::string text);
  virtual void setInt(std::int32_t number);
  virtual bool isString() const { return m_isText; }
  // True for an integer and for a text that is entirely one number: "0x" and hexadecimal
  // digits, or an optional "-" and decimal digits. "-" and "0x" alone count as numbers.
  virtual bool isNumeric() const;
  // isNumeric() and the integer equals `number`.
  virtual bool equalsInt(std::int32_t number) const;

  // Makes the value the text of the value followed by `more` (in place, for the evaluator's
  // concatenations).
  void appendText(const std::string& more);

  // Reads the text without copying it; an integer is formatted (and cached) first.
  const std::string& text() const;

  // The text-to-number rule of getInt, usable on any text.
  static std::int32_t parseText(const std::string& text);
  // The numeric-text rule of isNumeric, usable on any text.
  static bool isNumericText(const std::string& text);

 private:
  bool m_isText = false;
  // The other representation is cached lazily by the const readers.
  mutable bool m_cacheValid = false;
  mutable std::string m_text;
  mutable std::int32_t m_number = 0;
};

}  // namespace velmora
