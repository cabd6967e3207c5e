// The `text` dump of the headless session: every message layer's laid-out text as records, one
// a line, so that tests compare layouts as text.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "text/linkable_text_layer.h"
#include "text/text_host.h"
#include "text/text_one_block.h"
#include "text/text_one_char.h"
#include "text/text_one_line.h"

namespace velmora {

namespace {

// Bytes outside 0x21-0x7E and "\" as \xHH, so a record stays one line of plain words.
void appendEscaped(std::string& out, const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    if (c >= 0x21 && c <= 0x7E && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

// The bytes of a character code in the layer's encoding: lead and trail byte for a two-byte
// Shift_JIS or EUC-JP code, UTF-8 for the UTF-16 unit of a UTF-8 layer.
std::string codeBytes(std::uint32_t code, std::int32_t encoding) {
  std::string bytes;
  if (encoding == 2) {
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
  }
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  return bytes;
}

void appendNumbers(std::string& out, std::initializer_list<std::int64_t> numbers) {
  for (std::int64_t number : numbers) {
    out += ' ';
    out += std::to_string(number);
  }
  out += '\n';
}

void appendChars(std::string& out, const char* kind,
                 const std::vector<CTextLayer::CharPtr>& characters, std::int32_t encoding) {
  for (const CTextLayer::CharPtr& character : characters) {
    out += kind;
    out += ' ';
    out += std::to_string(character->getSequence());
    out += ' ';
    out += std::to_string(character->getX());
    out += ' ';
    out += std::to_string(character->getY());
    out += ' ';
    out += std::to_string(character->getAdvance());
    out += ' ';
    appendEscaped(out, codeBytes(character->getCode(), encoding));
    out += '\n';
  }
}

}  // namespace

std::string CTextHost::formatTextDump() const {
  std::string out;
  for (const auto& [name, entry] : m_layers) {
    // Positions as the layout stored them: the dump changes nothing (a layout would close an
    // open link), and every drawn frame has laid the text out.
    const CTextLayer& layer = *entry.layer;
    out += "T ";
    if (name.empty())
      out += '-';
    else
      appendEscaped(out, name);
    appendNumbers(out, {layer.getTextWidth(), layer.getTextHeight()});
    for (const CTextLayer::LinePtr& line : layer.getLines()) {
      out += 'L';
      appendNumbers(
          out, {line->getLeft(), line->getTop(), line->width, line->height, line->characterCount});
      for (const CTextLayer::BlockPtr& block : line->blocks) {
        out += 'B';
        appendNumbers(out, {block->x, block->y, block->width, block->height, block->flags});
        appendChars(out, "C", block->body, layer.getEncoding());
        appendChars(out, "R", block->ruby, layer.getEncoding());
      }
    }
  }
  return out;
}

}  // namespace velmora
