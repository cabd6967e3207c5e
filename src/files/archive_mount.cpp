// Mounting pack archives: locating the archive inside its file, decoding the four index formats
// into the process-wide archive index, and layering the patch archives over it.
#include <cstdio>
#include <cstring>

#include "files/archive_index.h"
#include "files/disk_path.h"
#include "files/pack_file.h"
#include "files/serializer.h"
#include "velmora/archive_key.h"

namespace velmora {

namespace {

constexpr std::size_t kSignatureSize = 3;
constexpr std::size_t kPf0NameField = 260;
constexpr std::size_t kPf0RecordSize = kPf0NameField + 4 + 4;
constexpr std::int64_t kExecutableBaseField = 28;
constexpr int kPatchCount = 1000;

std::uint32_t loadU32(const std::uint8_t* in) {
  return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
         std::uint32_t(in[3]) << 24;
}

bool readU32(CFile& file, std::uint32_t& value) {
  std::uint8_t bytes[4];
  if (file.read(bytes, 4) != 4) return false;
  value = loadU32(bytes);
  return true;
}

bool readU32At(CFile& file, std::int64_t position, std::uint32_t& value) {
  return file.seek(position, 0) == 0 && readU32(file, value);
}

// An entry is kept only when all its bytes lie inside the archive file and its position fits
// the header's 32 bits, so that reading it can never reach past the file or wrap around.
bool addEntry(EntryTable& table, const std::string& name, CPackFile::CHeader header,
              std::uint64_t position, std::int64_t fileSize) {
  if (position + header.size > static_cast<std::uint64_t>(fileSize)) return false;
  header.offset = static_cast<std::uint32_t>(position);
  table.insert_or_assign(name, std::move(header));
  return true;
}

// Finds where the archive starts and reads its signature. Executables carry the archive at a
// base position stored at offset 28, or, when that is 0, in the file's last 4 bytes. On Linux an
// archive appended to the engine's ELF executable stores its base in the last 4 bytes.
bool readSignature(CFile& file, std::int64_t fileSize, char signature[kSignatureSize],
                   std::int64_t& base) {
  base = 0;
  if (file.read(signature, kSignatureSize) != kSignatureSize) return false;
  bool executable = signature[0] == 'M' && signature[1] == 'Z';
  std::uint32_t stored = 0;
  if (executable) {
    if (!readU32At(file, kExecutableBaseField, stored)) return false;
  } else if (std::memcmp(signature,
                         "\x7F"
                         "EL",
                         3) == 0) {
    char fourth = 0;
    executable = file.read(&fourth, 1) == 1 && fourth == 'F';
  }
  if (!executable) return true;
  if (stored == 0) {
    if (fileSize < 4 || !readU32At(file, fileSize - 4, stored)) return false;
  }
  base = stored;
  return file.seek(base, 0) == 0 && file.read(signature, kSignatureSize) == kSignatureSize;
}

// "pf0": a count and fixed 268-byte records whose offsets are relative to the base position.
bool readPf0(CFile& file, std::int64_t fileSize, std::int64_t base, const std::string& archivePath,
             EntryTable& table) {
  std::uint32_t count = 0;
  if (!readU32(file, count)) return false;
  std::uint8_t record[kPf0RecordSize];
  for (std::uint32_t i = 0; i < count; ++i) {
    if (file.read(record, kPf0RecordSize) != kPf0RecordSize) return false;
    // A name without a terminator inside its field is cut at the field's end.
    const void* terminator = std::memchr(record, 0, kPf0NameField);
    const std::size_t nameLength =
        terminator ? static_cast<const std::uint8_t*>(terminator) - record : kPf0NameField;
    CPackFile::CHeader header;
    header.archivePath = archivePath;
    header.size = loadU32(record + kPf0NameField + 4);
    const std::uint64_t position = std::uint64_t(base) + loadU32(record + kPf0NameField);
    addEntry(table, std::string(reinterpret_cast<const char*>(record), nameLength), header,
             position, fileSize);
  }
  return true;
}

// "pf1" to "pf3": a serialized entry table written without field ids. Decoding stops at the
// first value that runs past the end of the block; the entries before it are kept.
bool decodeIndex(const CMemory& block, char format, std::int64_t fileSize,
                 const std::string& archivePath, EntryTable& table) {
  CSerializer serializer;
  std::uint32_t count = 0;
  if (!serializer.begin(block) || !serializer.getCount(count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name;
    CPackFile::CHeader header;
    if (!serializer.read(0, name)) return false;
    if (format == '1') {
      if (!serializer.read(0, header.offset) || !serializer.read(0, header.size)) return false;
    } else {
      if (!serializer.read(0, header) || serializer.damaged()) return false;
    }
    // The stored archive name is that of the packing machine; the bytes are in this file.
    header.archivePath = archivePath;
    addEntry(table, name, header, header.offset, fileSize);
  }
  return true;
}

bool readSerializedIndex(CFile& file, std::int64_t fileSize, char format,
                         const std::string& archivePath, EntryTable& table) {
  std::uint32_t indexSize = 0;
  if (!readU32(file, indexSize)) return false;
  const std::int64_t position = file.tell();
  if (position < 0 || indexSize > fileSize - position) return false;
  CMemory block(indexSize);
  if (file.read(block.data(), indexSize) != indexSize) return false;
  if (format == '3') {
    std::uint8_t* bytes = block.data();
    for (std::size_t i = 0; i < block.size(); ++i) bytes[i] ^= kArchiveKey[i % sizeof kArchiveKey];
  }
  return decodeIndex(block, format, fileSize, archivePath, table);
}

}  // namespace

bool CPackFile::mount(const std::string& archivePath, bool asPatch) {
  auto& archives = CArchiveIndex::instance().archives;
  if (archives.count(archivePath)) return false;

  CFile file;
  if (file.open(archivePath)) return true;
  // Registered before reading: a damaged archive keeps what was read and is not read again.
  // std::map keeps references valid while the patches below are inserted.
  EntryTable& table = archives[archivePath];

  const std::int64_t fileSize = file.size();
  char signature[kSignatureSize];
  std::int64_t base = 0;
  if (fileSize < 0 || !readSignature(file, fileSize, signature, base)) return true;
  if (signature[0] != 'p' || signature[1] != 'f') return true;
  switch (signature[2]) {
    case '0':
      if (!readPf0(file, fileSize, base, archivePath, table)) return true;
      break;
    case '1':
    case '2':
    case '3':
      if (!readSerializedIndex(file, fileSize, signature[2], archivePath, table)) return true;
      break;
    default:
      return true;
  }
  file.close();

  if (asPatch) return false;
  // Patches are layered in ascending order, so a higher number wins; their entries keep the
  // patch's archive path so the bytes are read from the patch file. One directory listing spares
  // opening the numbers that are not on disk (usually all but a few).
  const CDirectorySnapshot directory(archivePath);
  for (int number = 0; number < kPatchCount; ++number) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%03d", number);
    const std::string patchPath = archivePath + suffix;
    if (!archives.count(patchPath) && !directory.mayExist(patchPath)) continue;
    if (mount(patchPath, true)) continue;
    for (const auto& [name, header] : archives[patchPath]) table.insert_or_assign(name, header);
  }
  return false;
}

bool CPackFile::listEntries(const std::string& archivePath, std::vector<std::string>& list) {
  list.clear();
  if (mountMain(archivePath)) return true;
  for (const auto& entry : CArchiveIndex::instance().archives[archivePath])
    list.push_back(entry.first);
  return false;
}

}  // namespace velmora
