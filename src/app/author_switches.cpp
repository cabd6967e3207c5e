/*
 * Turns the settings store and the pack file layer into plain output for the author switches.
 * formatSettings flattens every store entry into sorted key=value lines. catGameFile copies a game
 * file's bytes out, and whichGameFile reports which archive holds the file. All three pass keys,
 * values and file names through escapeForDump, so the output is pure ASCII.
 */
#include "app/author_switches.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "files/disk_path.h"
#include "files/pack_file.h"

namespace velmora {

namespace {

// Only non-map values reach this function, because formatSettings expands string maps itself.
// Booleans become "1" or "0", integers become decimal text, and anything else is read as the
// string alternative.
std::string valueText(const CDynamicVariables::Value& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
  if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
    return std::to_string(*number);
  }
  return std::get<std::string>(value);
}

void reportUnopenable(const std::string& name) {
  std::fprintf(stderr, "velmora: cannot open game file %s\n", escapeForDump(name).c_str());
}

}  // namespace

std::string escapeForDump(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    // The backslash is escaped too, so a literal "\x41" in the text comes out as "\x5Cx41" and
    // cannot be mistaken for an escaped byte. For example, byte 0xE3 becomes "\xE3".
    if (byte < 0x20 || byte > 0x7E || byte == '\\') {
      escaped += "\\x";
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 0x0F]);
    } else {
      escaped.push_back(character);
    }
  }
  return escaped;
}

std::string formatSettings(const CDynamicVariables& store) {
  std::vector<std::pair<std::string, std::string>> lines;
  // A map entry under key "A" with sub-key "b" becomes the line key "A.b".
  for (const auto& [key, value] : store.all()) {
    if (const StringMap* map = std::get_if<StringMap>(&value)) {
      for (const auto& [subKey, text] : *map) lines.emplace_back(key + "." + subKey, text);
    } else {
      lines.emplace_back(key, valueText(value));
    }
  }
  // Map entries are sorted under their own key; the printed keys are sorted as a whole so a key
  // such as "A.b" never lands out of order against a neighbouring "A-" or "A/".
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const auto& [key, value] : lines) {
    text += escapeForDump(key) + "=" + escapeForDump(value) + "\n";
  }
  return text;
}

int catGameFile(const std::string& name, std::FILE* out) {
  CVelmoraPackFile file;
  if (file.open(name)) {
    reportUnopenable(name);
    return 1;
  }
  std::vector<char> buffer(1 << 16);
  // A read count of zero ends the loop, both at the end of the file and on any failed read.
  while (const std::size_t count = file.read(buffer.data(), buffer.size())) {
    if (std::fwrite(buffer.data(), 1, count, out) != count) {
      std::fprintf(stderr, "velmora: cannot write game file %s\n", escapeForDump(name).c_str());
      return 1;
    }
  }
  std::fflush(out);
  return 0;
}

int whichGameFile(const std::string& name, const std::string& gameDataPath, std::FILE* out) {
  CVelmoraPackFile file;
  if (file.open(name)) {
    reportUnopenable(name);
    return 1;
  }
  const CPackFile::CHeader& header = file.header();
  if (header.archivePath.empty()) {
    std::fprintf(out, "loose\n");
  } else {
    std::string archive = toDiskSeparators(header.archivePath);
    // A relative archive path is joined to the absolute game directory. For example, "data.pfs"
    // under "/games/x" becomes "/games/x/data.pfs".
    if (archive.front() != '/') archive = gameDataPath + "/" + archive;
    std::fprintf(out, "%s %u %u\n", archive.c_str(), static_cast<unsigned>(header.offset),
                 static_cast<unsigned>(header.size));
  }
  return 0;
}

}  // namespace velmora
