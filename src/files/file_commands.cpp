/*
 * Implements the file tag's commands. runFileCommand dispatches by command name to one of three
 * operations: a block-by-block copy from the pack file layer into a disk file that is committed at
 * the end, a disk delete that reports nothing, or a reset of the process-wide archive index.
 * fileCommandMessage turns a copy result into the warning text. Only copy can return something
 * other than Done.
 */
#include "files/file_commands.h"

#include <cstdio>
#include <vector>

#include "files/archive_index.h"
#include "files/atomic_file.h"
#include "files/disk_path.h"
#include "files/pack_file.h"

namespace velmora {

// Done leaves the switch and reaches the nullptr return, so only the two failures produce text.
const char* fileCommandMessage(FileCommandResult result) {
  switch (result) {
    case FileCommandResult::SourceMissing:
      return kFileNotFoundMessage;
    case FileCommandResult::DestinationNotCreated:
      return kDestinationNotCreatedMessage;
    case FileCommandResult::Done:
      break;
  }
  return nullptr;
}

FileCommandResult copyGameFile(const std::string& source, const std::string& destination) {
  CVelmoraPackFile input;
  // open returns true on failure, so a name found neither as a loose file nor in any archive ends
  // the copy here.
  if (input.open(source)) return FileCommandResult::SourceMissing;
  // The copy appears under its name only when complete, so a game never reads half a file.
  // toDiskSeparators steps over Shift_JIS double-byte characters, so a trail byte 0x5C is never
  // taken for a separator.
  CAtomicFile output;
  std::string reason;
  if (output.open(toDiskSeparators(destination), reason)) {
    return FileCommandResult::DestinationNotCreated;
  }
  std::vector<char> block(kCopyBlockSize);
  // size() is the entry's own length, not the archive's. A 2.5 MiB entry is copied as 1 MiB, 1 MiB
  // and then 0.5 MiB, and a read that returns 0 bytes stops the loop early.
  std::int64_t left = input.size();
  while (left > 0) {
    const std::size_t wanted = left < std::int64_t(block.size()) ? std::size_t(left) : block.size();
    const std::size_t got = input.read(block.data(), wanted);
    if (got == 0) break;
    if (output.write(block.data(), got, reason)) return FileCommandResult::DestinationNotCreated;
    left -= static_cast<std::int64_t>(got);
  }
  // Write and commit failures give the same result as a failed open.
  if (output.commit(reason)) return FileCommandResult::DestinationNotCreated;
  return FileCommandResult::Done;
}

void deleteDiskFile(const std::string& target) {
  // The return value of std::remove is dropped.
  std::remove(resolveDiskPath(target).c_str());
}

void clearArchiveCache() {
  CArchiveIndex::instance().clearCache();
}

FileCommandResult runFileCommand(const std::string& command, const std::string& source,
                                 const std::string& destination, const std::string& target) {
  // Command names are compared exactly. Only copy's result is returned.
  if (command == "copy") return copyGameFile(source, destination);
  if (command == "delete") deleteDiskFile(target);
  if (command == "clear_cache") clearArchiveCache();
  return FileCommandResult::Done;
}

}  // namespace velmora
