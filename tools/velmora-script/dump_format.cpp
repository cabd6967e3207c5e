#include "dump_format.h"

namespace velmora {

std::string escapeDumpText(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte < 0x21 || byte > 0x7E || byte == '\\' || byte == '=') {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    } else {
      out += character;
    }
  }
  return out;
}

std::string formatScriptDump(const CParsedScript& script) {
  std::string out;
  for (std::size_t index = 0; index < script.blocks.size(); ++index) {
    const CScriptBlock& block = script.blocks[index];
    out += "B " + std::to_string(index) + " " + std::to_string(block.line) + " " +
           escapeDumpText(block.name);
    for (const auto& [key, value] : block.parameters) {
      out += " " + escapeDumpText(key) + "=" + escapeDumpText(value);
    }
    out += "\n";
  }
  for (const auto& [label, index] : script.labels) {
    out += "L " + escapeDumpText(label) + " " + std::to_string(index) + "\n";
  }
  for (const std::string& message : script.messages) out += "M " + message + "\n";
  return out;
}

}  // namespace velmora
