/*
 * Turns a parsed script into line-based text: blocks by position, then labels, then messages.
 * Names, keys, values and labels are escaped so that a space, equals sign or newline inside them
 * cannot be read as a separator.
 */
#include "dump_format.h"

namespace velmora {

std::string escapeDumpText(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Sized for the case where nothing needs escaping; each escaped byte takes four characters.
  out.reserve(text.size());
  for (char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    // The backslash is escaped too, so the \x form stays unambiguous: a space (0x20) becomes \x20
    // and byte 0xE3 becomes \xE3.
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

// Built by appending: GCC 12 misreports "literal" + std::string chains under -O3 (-Wrestrict).
std::string formatScriptDump(const CParsedScript& script) {
  std::string out;
  for (std::size_t index = 0; index < script.blocks.size(); ++index) {
    const CScriptBlock& block = script.blocks[index];
    out += "B ";
    out += std::to_string(index);
    out += ' ';
    out += std::to_string(block.line);
    out += ' ';
    out += escapeDumpText(block.name);
    for (const auto& [key, value] : block.parameters) {
      out += ' ';
      out += escapeDumpText(key);
      out += '=';
      out += escapeDumpText(value);
    }
    out += '\n';
  }
  for (const auto& [label, index] : script.labels) {
    out += "L ";
    out += escapeDumpText(label);
    out += ' ';
    out += std::to_string(index);
    out += '\n';
  }
  for (const std::string& message : script.messages) {
    out += "M ";
    out += message;
    out += '\n';
  }
  return out;
}

}  // namespace velmora
