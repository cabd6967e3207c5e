/*
 * Reads the index of one pack archive without reading its entries' bytes. readArchiveListing opens
 * the file through InputFile, finds the archive's base with archiveBase from the first 32 bytes
 * and the last 4, and matches the 3-byte signature found there. It then hands the position just
 * after the signature to readPf0 for "pf0" or to readSerializedIndex for the other formats. A
 * truncated index does not throw: the reader stops, sets listing.damage and keeps the entries read
 * so far. Cursor keeps every read of a serialized index inside its block.
 */
#include "archive_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "pack_error.h"
#include "velmora/archive_key.h"

namespace velmora::pack {

namespace {

// A pf0 record is the 260-byte name field followed by the offset and size as two 32-bit words: 260
// + 4 + 4 = 268.
constexpr std::size_t kPf0RecordSize = 268;
constexpr std::size_t kPf0NameField = 260;

// Little-endian: the loop starts at the highest byte, so the bytes 01 02 03 04 give 0x04030201.
// The caller must make sure that four bytes exist at `position`.
std::uint32_t u32At(std::string_view bytes, std::size_t position) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value =
        (value << 8) | static_cast<unsigned char>(bytes[position + static_cast<std::size_t>(i)]);
  return value;
}

// A read cursor over an index block that never leaves it: every read checks the bytes left and
// reports failure instead.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}

  bool u32(std::uint32_t& value) {
    if (left() < 4) return false;
    value = u32At(m_bytes, m_position);
    m_position += 4;
    return true;
  }
  bool bytes(std::size_t count, std::string_view& out) {
    if (left() < count) return false;
    out = m_bytes.substr(m_position, count);
    m_position += count;
    return true;
  }
  // A length word, then that many bytes. When the bytes fall short, the length word stays
  // consumed, so callers stop reading after a failure.
  bool text(std::string& out) {
    std::uint32_t length = 0;
    std::string_view view;
    if (!u32(length) || !bytes(length, view)) return false;
    out.assign(view);
    return true;
  }
  // Steps over a block's index table (count, then count pairs of id and offset): archives are
  // read in order and do not use it.
  bool skipIndexTable() {
    std::uint32_t count = 0;
    // The product is taken in 64 bits, so a count near 2^32 cannot wrap before it is compared with
    // the bytes left.
    if (!u32(count) || std::uint64_t(count) * 8 > left()) return false;
    m_position += std::size_t(count) * 8;
    return true;
  }
  std::size_t left() const { return m_bytes.size() - m_position; }

 private:
  std::string_view m_bytes;
  std::size_t m_position = 0;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class InputFile {
 public:
  // The size is measured once by seeking to the end; readAt clamps every read to it.
  explicit InputFile(const std::string& path)
      : m_path(path), m_file(std::fopen(path.c_str(), "rb")) {
    if (!m_file) throw PackError("cannot open " + path + ": " + std::strerror(errno));
    if (std::fseek(m_file.get(), 0, SEEK_END) != 0) fail();
    long end = std::ftell(m_file.get());
    if (end < 0) fail();
    m_size = static_cast<std::uint64_t>(end);
  }
  std::uint64_t size() const { return m_size; }
  // Reads up to `count` bytes at `position`; fewer when the file ends first.
  std::string readAt(std::uint64_t position, std::uint64_t count) {
    // A position at or past the end yields an empty string, which the readers report as a cut-off
    // index.
    if (position >= m_size) return {};
    if (count > m_size - position) count = m_size - position;
    std::string out(count, '\0');
    // After the clamp a short read can only be an I/O failure, so it throws instead of being
    // reported as damage.
    if (std::fseek(m_file.get(), static_cast<long>(position), SEEK_SET) != 0 ||
        std::fread(out.data(), 1, out.size(), m_file.get()) != out.size())
      fail();
    return out;
  }

 private:
  [[noreturn]] void fail() {
    throw PackError("cannot read " + m_path + ": " + std::strerror(errno));
  }

  std::string m_path;
  std::unique_ptr<std::FILE, FileCloser> m_file;
  std::uint64_t m_size = 0;
};

void readPf0(InputFile& file, ArchiveListing& listing, std::uint64_t countPosition) {
  std::string countBytes = file.readAt(countPosition, 4);
  if (countBytes.size() < 4) {
    listing.damage = "the entry count is cut off";
    return;
  }
  std::uint32_t count = u32At(countBytes, 0);
  std::uint64_t recordsPosition = countPosition + 4;
  // Only whole records that fit in the file are read. For example, a 1000-byte file with its
  // records starting at 7 holds (1000 - 7) / 268 = 3 of them.
  std::uint64_t available = (file.size() - recordsPosition) / kPf0RecordSize;
  std::string records =
      file.readAt(recordsPosition, std::min<std::uint64_t>(count, available) * kPf0RecordSize);
  for (std::size_t at = 0; at + kPf0RecordSize <= records.size(); at += kPf0RecordSize) {
    ListedEntry entry;
    // A name without a terminator inside its field is cut at the field's end.
    std::size_t length = 0;
    while (length < kPf0NameField && records[at + length] != '\0') ++length;
    entry.name = records.substr(at, length);
    // pf0 stores offsets relative to the archive's base, so the base is added here. The other
    // formats store file positions, which are kept as they are.
    entry.offset = listing.base + u32At(records, at + kPf0NameField);
    entry.size = u32At(records, at + kPf0NameField + 4);
    listing.entries.push_back(std::move(entry));
  }
  // Set after the loop, so the records that fit are still listed.
  if (count > available) listing.damage = "the entry records run past the end of the file";
}

void readSerializedIndex(InputFile& file, ArchiveListing& listing, std::uint64_t sizePosition) {
  std::string sizeBytes = file.readAt(sizePosition, 4);
  if (sizeBytes.size() < 4) {
    listing.damage = "the index size is cut off";
    return;
  }
  std::uint32_t indexSize = u32At(sizeBytes, 0);
  std::string block = file.readAt(sizePosition + 4, indexSize);
  if (block.size() < indexSize) {
    listing.damage = "the index runs past the end of the file";
    return;
  }
  // Byte i is XORed with key byte i modulo the key's length; the whole block is restored before
  // any field is parsed.
  if (listing.format == ArchiveFormat::Pf3) {
    for (std::size_t i = 0; i < block.size(); ++i)
      block[i] = static_cast<char>(block[i] ^ kArchiveKey[i % sizeof kArchiveKey]);
  }
  Cursor cursor(block);
  std::uint32_t count = 0;
  // Every serialized index begins with an index table, and the entry count follows it.
  if (!cursor.skipIndexTable() || !cursor.u32(count)) {
    listing.damage = "the index is cut off before its entry count";
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    ListedEntry entry;
    std::uint32_t offset = 0;
    bool complete = cursor.text(entry.name);
    // pf1 stores the offset and size directly after the name; the later formats wrap them in a
    // nested header.
    if (complete && listing.format == ArchiveFormat::Pf1) {
      complete = cursor.u32(offset) && cursor.u32(entry.size);
    } else if (complete) {
      // The entry header is a nested block: its length, then its own index table, the stored
      // archive name (which readers replace), the offset and the size.
      std::uint32_t headerLength = 0;
      std::string_view headerBytes;
      std::string storedArchiveName;
      complete = cursor.u32(headerLength) && cursor.bytes(headerLength, headerBytes);
      if (complete) {
        // A nested Cursor bounds the reads to headerLength bytes: a header shorter than its fields
        // fails, and extra bytes in it are ignored.
        Cursor header(headerBytes);
        complete = header.skipIndexTable() && header.text(storedArchiveName) &&
                   header.u32(offset) && header.u32(entry.size);
      }
    }
    if (!complete) {
      // Entries are numbered from 1 in the message, so a failure on the first entry of 5 reads
      // "entry 1 of 5".
      listing.damage = "the index is cut off inside entry " + std::to_string(i + 1) + " of " +
                       std::to_string(count);
      return;
    }
    entry.offset = offset;
    listing.entries.push_back(std::move(entry));
  }
}

}  // namespace

bool startsAsMz(std::string_view head) {
  return head.substr(0, 2) == "MZ";
}

bool startsAsElf(std::string_view head) {
  return head.substr(0, 4) == "\177ELF";
}

std::uint64_t archiveBase(const std::string& head, std::uint32_t trailer) {
  if (startsAsMz(head)) {
    // A head shorter than 32 bytes counts as 0 at offset 28. For example, an MZ file with 0 there
    // and a trailer of 0x1000 gives base 4096.
    std::uint32_t atOffset28 = head.size() >= 32 ? u32At(head, 28) : 0;
    return atOffset28 != 0 ? atOffset28 : trailer;
  }
  return startsAsElf(head) ? trailer : 0;
}

ArchiveListing readArchiveListing(const std::string& path) {
  InputFile file(path);
  std::string head = file.readAt(0, 32);
  std::string trailerBytes = file.size() >= 4 ? file.readAt(file.size() - 4, 4) : std::string();
  std::uint32_t trailer = trailerBytes.size() == 4 ? u32At(trailerBytes, 0) : 0;

  ArchiveListing listing;
  listing.base = archiveBase(head, trailer);
  // A base past the end of the file yields an empty signature, so no format matches it.
  std::string signature = file.readAt(listing.base, 3);
  bool known = false;
  for (ArchiveFormat format :
       {ArchiveFormat::Pf0, ArchiveFormat::Pf1, ArchiveFormat::Pf2, ArchiveFormat::Pf3}) {
    if (signature == archiveSignature(format)) {
      listing.format = format;
      known = true;
    }
  }
  if (!known) {
    // A non-zero base means the file looked like an executable, so the message names the position
    // where the signature was missing.
    if (listing.base != 0)
      throw PackError(path +
                      " holds no pack archive (nothing with a pf0 to pf3 signature at "
                      "position " +
                      std::to_string(listing.base) + ")");
    throw PackError(path + " is not a pack archive (it does not start with pf0 to pf3)");
  }
  // Each signature is 3 bytes, so the index starts at base + 3.
  if (listing.format == ArchiveFormat::Pf0)
    readPf0(file, listing, listing.base + 3);
  else
    readSerializedIndex(file, listing, listing.base + 3);
  return listing;
}

}  // namespace velmora::pack
