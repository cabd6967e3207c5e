// Helpers shared by the script tests: parsing a text with the engine's parser and printing the
// result compactly, one item per line, so expected results read like the script they come from.
#pragma once

#include <memory>
#include <string>

#include "base/ini.h"
#include "script/character_length.h"
#include "script/parsed_script.h"
#include "script/velmora_parser.h"

namespace velmora::test {

inline std::shared_ptr<const CIni> iniOf(const std::string& text) {
  auto ini = std::make_shared<CIni>();
  ini->parse(text.c_str(), text.size());
  return ini;
}

inline CParsedScript parseScript(const std::string& text, int charset = kCharsetShiftJis,
                                 std::shared_ptr<const CIni> tagDefinitions = nullptr) {
  CVelmoraParser parser(std::move(tagDefinitions));
  parser.setText(text.c_str(), text.size(), charset);
  parser.parse();
  return parser.takeScript();
}

// Bytes outside printable ASCII as <HH>, so Shift_JIS bytes and 0x0B stay visible.
inline std::string visible(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte < 0x20 || byte > 0x7E) {
      out += '<';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
      out += '>';
    } else {
      out += character;
    }
  }
  return out;
}

// "line:name key=value ...|" per block, then "*label=index|" per label, then "!message|" per
// message (messages as stored, not made visible).
inline std::string dumpOf(const CParsedScript& script) {
  std::string out;
  for (const CScriptBlock& block : script.blocks) {
    out += std::to_string(block.line) + ":" + visible(block.name);
    for (const auto& [key, value] : block.parameters) {
      out += " " + visible(key) + "=" + visible(value);
    }
    out += "|";
  }
  for (const auto& [label, index] : script.labels) {
    out += "*" + visible(label) + "=" + std::to_string(index) + "|";
  }
  for (const std::string& message : script.messages) out += "!" + message + "|";
  return out;
}

}  // namespace velmora::test
