#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "archive_listing.h"
#include "archive_output.h"
#include "commands.h"
#include "folder_scan.h"
#include "pack_error.h"

namespace velmora::pack {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMzBaseOffset = 28;

std::string u32Bytes(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
  return bytes;
}

// The first 32 bytes of the executable (fewer when it is shorter).
std::string readHead(const std::string& path) {
  std::string head(32, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw PackError("cannot open " + path + ": " + std::strerror(errno));
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  return head;
}

// The entries of an existing archive, to be re-packed at a new position. Offsets are read as
// the file positions they are; a later entry of the same name replaces an earlier one, as in the
// engine's index.
EntrySources archiveEntries(const std::string& archive, const ArchiveListing& listing) {
  if (!listing.damage.empty()) throw PackError(archive + ": damaged index: " + listing.damage);
  std::uint64_t fileSize = fs::file_size(archive);
  EntrySources entries;
  for (const ListedEntry& entry : listing.entries) {
    if (entry.offset > fileSize || entry.size > fileSize - entry.offset)
      throw PackError(archive + ": entry " + entry.name + " lies beyond the end of the file");
    entries.insert_or_assign(entry.name, EntrySource{archive, entry.offset, entry.size});
  }
  return entries;
}

// The copy stays executable: every class that may read the original may execute the copy.
mode_t executableMode(const std::string& executable) {
  struct stat status {};
  if (stat(executable.c_str(), &status) != 0)
    throw PackError("cannot read " + executable + ": " + std::strerror(errno));
  mode_t mode = status.st_mode & 07777;
  if (mode & S_IRUSR) mode |= S_IXUSR;
  if (mode & S_IRGRP) mode |= S_IXGRP;
  if (mode & S_IROTH) mode |= S_IXOTH;
  return mode;
}

}  // namespace

void appendArchive(const std::string& executable, const std::string& folderOrArchive,
                   const std::string& out, std::optional<ArchiveFormat> format) {
  std::error_code error;
  if (!fs::is_regular_file(executable, error)) throw PackError("not a file: " + executable);
  std::uint64_t executableSize = fs::file_size(executable);
  bool fromFolder = fs::is_directory(folderOrArchive, error);
  if (!fromFolder && !fs::is_regular_file(folderOrArchive, error))
    throw PackError("neither a folder nor an archive: " + folderOrArchive);
  EntrySources entries;
  ArchiveFormat chosen = format.value_or(ArchiveFormat::Pf3);
  if (fromFolder) {
    entries = scanFolder(folderOrArchive, out);
  } else {
    ArchiveListing listing = readArchiveListing(folderOrArchive);
    entries = archiveEntries(folderOrArchive, listing);
    chosen = format.value_or(listing.format);
  }

  // The engine finds an archive inside an executable through the file's start: an "MZ" file
  // names the archive's position at offset 28, or in its last 4 bytes when that value is 0; an
  // ELF file always in its last 4 bytes. The last 4 bytes are written in every case; a non-zero
  // value at offset 28 of an MZ file is replaced, since the engine would look there first.
  std::string head = readHead(executable);
  bool isMz = startsAsMz(head);
  bool isElf = startsAsElf(head);
  if (!isMz && !isElf)
    std::fprintf(stderr,
                 "velmora-pack: warning: %s is neither an ELF nor an MZ executable; the engine "
                 "looks for an appended archive only in those\n",
                 executable.c_str());

  OutputFile file(out);
  file.copyFrom(EntrySource{executable, 0, executableSize});
  std::uint64_t base = file.position();
  writeArchive(file, chosen, entries);
  if (isMz && head.size() >= kMzBaseOffset + 4 &&
      std::memcmp(head.data() + kMzBaseOffset, "\0\0\0\0", 4) != 0)
    file.overwriteAt(kMzBaseOffset, u32Bytes(static_cast<std::uint32_t>(base)));
  file.write(u32Bytes(static_cast<std::uint32_t>(base)));
  file.commit(executableMode(executable));
}

}  // namespace velmora::pack
