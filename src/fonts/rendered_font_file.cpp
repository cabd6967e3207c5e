/*
 * Gives the image loaders a file view of one glyph entry inside an .rft file. open(name, code)
 * reopens the underlying file only when the name changes and checks its signature. For rft3 files
 * it picks the UTF-16 or the other index from the settings entry, caching the answer in the shared
 * map. It then reads the code's offset and length pair and seeks to the entry. From then on, read,
 * seek and tell translate between entry-relative and file positions.
 */
#include "fonts/rendered_font_file.h"

#include <algorithm>
#include <utility>

#include "base/ini.h"
#include "fonts/rft_format.h"

namespace velmora {

namespace {

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
  // Least significant byte first: bytes 10 00 00 00 give 16.
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// A settings entry is a short text; a larger one is damaged and is not read whole.
constexpr std::size_t kSettingsLimit = 64 * 1024;

}  // namespace

CRenderedFontFile::CRenderedFontFile(std::shared_ptr<CFileFactory> files,
                                     std::map<std::string, bool>* unicodeFiles)
    : m_files(std::move(files)), m_unicodeFiles(unicodeFiles) {}

CRenderedFontFile::~CRenderedFontFile() = default;

std::shared_ptr<CFile> CRenderedFontFile::clone(bool copyState) const {
  // Without copyState, or with nothing open, the copy shares only the factory and the charset
  // cache and holds no file.
  auto copy = std::make_shared<CRenderedFontFile>(m_files, m_unicodeFiles);
  if (copyState && m_file) {
    copy->m_file = m_file->clone(true);
    copy->m_fileName = m_fileName;
    copy->m_fileSize = m_fileSize;
    copy->m_variant = m_variant;
    copy->m_colour = m_colour;
    copy->m_hasEntry = m_hasEntry;
    copy->m_entryOffset = m_entryOffset;
    copy->m_entryLength = m_entryLength;
  }
  return copy;
}

bool CRenderedFontFile::open(const std::string& /*name*/) {
  // Closes any open file and returns true, this class's failure result, since a name without a
  // code names no entry.
  close();
  return true;
}

bool CRenderedFontFile::openRftFile(const std::string& name) {
  // When the same file is already open, this returns false (success) without reading the signature
  // again.
  if (m_file && m_fileName == name) return false;
  close();
  if (!m_files) return true;
  std::shared_ptr<CFile> file = m_files->create();
  if (!file || file->open(name)) return true;
  std::uint8_t signatureBytes[4] = {};
  const std::int64_t size = file->size();
  // A file shorter than four bytes, or a failed read of those bytes, is rejected before the
  // signature is parsed.
  if (size < 4 || file->seek(0, 0) != 0 || file->read(signatureBytes, 4) != 4) return true;
  const auto signature = parseRftSignature(signatureBytes);
  if (!signature) return true;
  m_file = std::move(file);
  m_fileName = name;
  m_fileSize = size;
  m_variant = signature->variant;
  m_colour = signature->colour;
  return false;
}

bool CRenderedFontFile::findEntry(std::uint32_t code, bool unicode, std::int64_t& offset,
                                  std::int64_t& length) {
  const auto position = rftIndexPosition(m_variant, unicode, code);
  if (!position) return true;
  std::uint8_t pair[8];
  // The whole 8-byte pair must lie inside the file.
  if (std::int64_t{*position} + 8 > m_fileSize || m_file->seek(*position, 0) != 0 ||
      m_file->read(pair, 8) != 8) {
    return true;
  }
  // Offset and length are summed in 64 bits, so two 32-bit values cannot wrap. Offset 0x100 with
  // length 0x40 in a 0x120-byte file ends at 0x140 and is refused.
  offset = littleEndian32(pair);
  length = littleEndian32(pair + 4);
  // A zero-length pair is how a file marks a code without a glyph; a pair that points past the
  // file's end names no glyph either.
  return length == 0 || offset + length > m_fileSize;
}

bool CRenderedFontFile::isUnicodeFile() {
  // A cached answer skips reading the settings entry.
  if (m_unicodeFiles) {
    auto known = m_unicodeFiles->find(m_fileName);
    if (known != m_unicodeFiles->end()) return known->second;
  }
  bool unicode = false;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  // Code 0 is the first range of both charsets, so its pair can be read before the answer.
  if (!findEntry(0, false, offset, length) && std::uint64_t(length) <= kSettingsLimit) {
    std::string text(static_cast<std::size_t>(length), '\0');
    if (m_file->seek(offset, 0) == 0 && m_file->read(text.data(), text.size()) == text.size()) {
      CIni settings;
      settings.parse(text.data(), text.size());
      unicode = settings.get("FONT", "CHARSET") == "UTF-8";
    }
  }
  // The answer is cached even when the settings entry is missing or unreadable, so such a file
  // counts as non-Unicode from then on.
  if (m_unicodeFiles) (*m_unicodeFiles)[m_fileName] = unicode;
  return unicode;
}

bool CRenderedFontFile::open(const std::string& name, std::uint32_t code) {
  // Cleared first, so any failure below leaves the object without an entry.
  m_hasEntry = false;
  if (openRftFile(name)) return true;
  // Only rft3 files can use the UTF-16 index.
  const bool unicode = m_variant == kRftVariant3 && isUnicodeFile();
  std::int64_t offset = 0;
  std::int64_t length = 0;
  // Seeking to the entry's start makes the first read begin at entry position 0.
  if (findEntry(code, unicode, offset, length) || m_file->seek(offset, 0) != 0) return true;
  m_entryOffset = offset;
  m_entryLength = length;
  m_hasEntry = true;
  return false;
}

std::size_t CRenderedFontFile::read(void* buffer, std::size_t count) {
  if (!m_hasEntry) return 0;
  const std::int64_t position = m_file->tell();
  const std::int64_t end = m_entryOffset + m_entryLength;
  if (position < m_entryOffset || position >= end) return 0;
  // Reads are cut at the entry's end: with a 100-byte entry and the position at 90, asking for 64
  // bytes reads 10.
  const auto left = static_cast<std::uint64_t>(end - position);
  return m_file->read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(count, left)));
}

int CRenderedFontFile::seek(std::int64_t offset, int origin) {
  if (!m_hasEntry) return -1;
  switch (origin) {
    case 0:
      return m_file->seek(m_entryOffset + offset, 0);
    case 2:
      return m_file->seek(m_entryOffset + m_entryLength + offset, 0);
    case 1: {
      const std::int64_t position = tell();
      if (position < 0) return -1;
      const std::int64_t target = position + offset;
      // A target equal to the length is allowed, because it is the end position, which tell also
      // accepts.
      if (target < 0 || target > m_entryLength) return -1;
      return m_file->seek(m_entryOffset + target, 0);
    }
    default:
      return -1;
  }
}

std::int64_t CRenderedFontFile::tell() {
  if (!m_hasEntry) return -1;
  const std::int64_t position = m_file->tell();
  // The entry's end is a valid position and gives the entry's length.
  if (position < m_entryOffset || position > m_entryOffset + m_entryLength) return -1;
  return position - m_entryOffset;
}

std::int64_t CRenderedFontFile::size() {
  return m_hasEntry ? m_entryLength : -1;
}

int CRenderedFontFile::close() {
  // The entry is dropped even when no file is open; that case returns -1.
  m_hasEntry = false;
  if (!m_file) return -1;
  m_file.reset();
  m_fileName.clear();
  m_fileSize = 0;
  return 0;
}

std::string readRenderedFontEntry(CRenderedFontFile& file, std::size_t limit) {
  const std::int64_t length = file.size();
  // Seeks to the entry's start first, as earlier reads may have moved the position. A short read
  // gives an empty string rather than part of the text.
  if (length < 0 || std::uint64_t(length) > limit || file.seek(0, 0) != 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  if (file.read(text.data(), text.size()) != text.size()) return {};
  return text;
}

}  // namespace velmora
