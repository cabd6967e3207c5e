#include "files/file_commands.h"

#include <cstdio>
#include <vector>

#include "files/archive_index.h"
#include "files/create_file.h"
#include "files/disk_path.h"
#include "files/pack_file.h"

namespace velmora {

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
  if (input.open(source)) return FileCommandResult::SourceMissing;
  UniqueFile output;
  if (createFileForWriting(destination, &output)) return FileCommandResult::DestinationNotCreated;
  std::vector<char> block(kCopyBlockSize);
  std::int64_t left = input.size();
  while (left > 0) {
    const std::size_t wanted = left < std::int64_t(block.size()) ? std::size_t(left) : block.size();
    const std::size_t got = input.read(block.data(), wanted);
    if (got == 0) break;
    std::fwrite(block.data(), 1, got, output.get());
    left -= static_cast<std::int64_t>(got);
  }
  return FileCommandResult::Done;
}

void deleteDiskFile(const std::string& target) {
  std::remove(resolveDiskPath(target).c_str());
}

void clearArchiveCache() {
  CArchiveIndex::instance().clearCache();
}

FileCommandResult runFileCommand(const std::string& command, const std::string& source,
                                 const std::string& destination, const std::string& target) {
  if (command == "copy") return copyGameFile(source, destination);
  if (command == "delete") deleteDiskFile(target);
  if (command == "clear_cache") clearArchiveCache();
  return FileCommandResult::Done;
}

}  // namespace velmora
