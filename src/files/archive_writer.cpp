/*
 * Builds the bytes of pack archives: a 3-byte signature, then either fixed-size pf0 records or a
 * 32-bit index length followed by a serialized index, and then the entries' bytes. buildArchive
 * reduces its entries to their sizes and passes them to buildArchiveHead. For pf1 to pf3,
 * buildArchiveHead serializes the index twice: first to learn its length, then with the real data
 * positions. Counts, offsets and sizes all pass through checkedU32, so a value beyond 32 bits
 * throws std::length_error instead of wrapping.
 */
#include "files/archive_writer.h"

#include <limits>
#include <stdexcept>

#include "files/pack_file.h"
#include "files/serializer.h"
#include "velmora/archive_key.h"

namespace velmora {

namespace {

constexpr std::size_t kSignatureSize = 3;
constexpr std::size_t kPf0RecordSize = 268;
constexpr std::size_t kPf0NameField = 260;

void appendU32(std::string& out, std::uint32_t value) {
  // Little-endian: 0x01020304 is appended as 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

std::uint32_t checkedU32(std::uint64_t value) {
  if (value > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("archive does not fit 32-bit offsets");
  return static_cast<std::uint32_t>(value);
}

// The serialized entry table of "pf1" to "pf3": the (empty) index table, the entry count, then
// per entry the name and either the bare offset and size ("pf1") or a nested header object.
std::string serializeIndex(ArchiveFormat format, const EntrySizes& entries,
                           std::uint64_t firstDataPosition) {
  CSerializer serializer;
  serializer.beginWrite();
  serializer.write(0, checkedU32(entries.size()));
  std::uint64_t position = firstDataPosition;
  for (const auto& [name, size] : entries) {
    serializer.write(0, name);
    CPackFile::CHeader header;
    header.offset = checkedU32(position);
    header.size = checkedU32(size);
    if (format == ArchiveFormat::Pf1) {
      serializer.write(0, header.offset);
      serializer.write(0, header.size);
    } else {
      serializer.write(0, header);
    }
    // Entries lie back to back: sizes 10 and 5 starting at position 100 give offsets 100 and 110.
    position += size;
  }
  CMemory block = serializer.finish();
  std::string index(reinterpret_cast<const char*>(block.data()), block.size());
  // Only pf3 XORs the index with kArchiveKey, repeated over the index's length; the length field
  // written before the index stays plain.
  if (format == ArchiveFormat::Pf3) {
    for (std::size_t i = 0; i < index.size(); ++i)
      index[i] = static_cast<char>(index[i] ^ kArchiveKey[i % sizeof kArchiveKey]);
  }
  return index;
}

std::string buildPf0Head(const EntrySizes& entries) {
  std::string out = archiveSignature(ArchiveFormat::Pf0);
  appendU32(out, checkedU32(entries.size()));
  // Data begins after the signature, the count and every record, so two entries give 3 + 4 + 2 *
  // 268 = 543. The product is computed in 64 bits so that checkedU32 sees an oversized value
  // rather than a wrapped one.
  std::uint64_t position = kSignatureSize + 4 + std::uint64_t(kPf0RecordSize) * entries.size();
  for (const auto& [name, size] : entries) {
    if (name.size() > kPf0MaxNameLength)
      throw std::length_error("pf0 entry name longer than 259 bytes: " + name);
    std::string field = name;
    // Zero padding; the length check above leaves room for at least one terminating zero.
    field.resize(kPf0NameField, '\0');
    out += field;
    appendU32(out, checkedU32(position));
    appendU32(out, checkedU32(size));
    position += size;
  }
  // The loop checked only where each entry starts; this checks where the last one ends.
  checkedU32(position);
  return out;
}

}  // namespace

std::string archiveSignature(ArchiveFormat format) {
  return std::string("pf") + static_cast<char>('0' + static_cast<int>(format));
}

std::string buildArchiveHead(ArchiveFormat format, const EntrySizes& entrySizes,
                             std::uint32_t base) {
  // pf0 takes no base, because its offsets count from the archive start.
  if (format == ArchiveFormat::Pf0) return buildPf0Head(entrySizes);
  // Offsets are fixed-width, so the index has the same length whatever they are: measure it
  // once with placeholder positions, then write it with the real ones.
  std::size_t indexSize = serializeIndex(format, entrySizes, 0).size();
  std::uint64_t firstData = std::uint64_t(base) + kSignatureSize + 4 + indexSize;
  std::string index = serializeIndex(format, entrySizes, firstData);
  std::string out = archiveSignature(format);
  appendU32(out, checkedU32(index.size()));
  out += index;
  return out;
}

std::string buildArchive(ArchiveFormat format, const std::map<std::string, std::string>& entries,
                         std::uint32_t base) {
  EntrySizes sizes;
  for (const auto& [name, bytes] : entries) sizes.emplace(name, bytes.size());
  std::string out = buildArchiveHead(format, sizes, base);
  // The same map order as the index, so each entry's bytes land at the offset recorded for it.
  for (const auto& entry : entries) out += entry.second;
  return out;
}

}  // namespace velmora
