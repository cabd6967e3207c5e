// System functions about files: file_exist, file_update_time, file_crc.
#include <sys/stat.h>
#include <zlib.h>

#include <vector>

#include "files/disk_path.h"
#include "variables/system_functions.h"
#include "variables/text_functions.h"

namespace velmora {

namespace {

// file_crc reads the game file in blocks of this size.
constexpr std::size_t kCrcBlockSize = 0x100000;

// The disk path of `file` in the save directory.
std::string savePathOf(const std::string& directory, const std::string& file) {
  // With no save directory the name is used as it stands; a directory already ending in either
  // slash gets no second separator, so "save/" and "save" both give "save/a.sav".
  if (directory.empty()) return file;
  const char last = directory.back();
  if (last == '/' || last == '\\') return directory + file;
  return directory + "/" + file;
}

bool saveFileOpens(const std::string& path) {
  CFile file;
  return !file.open(path);
}

}  // namespace

void systemFileExist(CSystemCall& call) {
  const std::string& name = call.text("file");
  bool exists = false;
  // With save on, the name is checked in the save directory on disk; otherwise it goes through the
  // host's game-file lookup.
  if (call.isOn("save")) {
    exists = saveFileOpens(savePathOf(call.host().saveDirectory(), name));
  } else {
    exists = call.host().openGameFile(name) != nullptr;
  }
  call.setResult(exists ? 1 : 0);
}

void systemFileUpdateTime(CSystemCall& call) {
  static const std::string kDefaultFormat = "yyyy/MM/dd hh:mm:ss";
  const std::string path = savePathOf(call.host().saveDirectory(), call.text("file"));
  struct stat status {};
  // The open check comes first, and either failure makes the result the noexist text instead of a
  // time.
  if (!saveFileOpens(path) || stat(resolveDiskPath(path).c_str(), &status) != 0) {
    call.setResult(call.text("noexist"));
    return;
  }
  const CDateTime modified = localDateTimeOf(static_cast<std::int64_t>(status.st_mtime));
  call.setResult(formatDateTime(call.text("format", kDefaultFormat), modified));
}

void systemFileCrc(CSystemCall& call) {
  const std::shared_ptr<CFile> file = call.host().openGameFile(call.text("file"));
  if (!file) {
    // A game file that does not open gives an empty text, not a number.
    call.setResult(std::string());
    return;
  }
  std::vector<unsigned char> block(kCrcBlockSize);
  // crc32 with a null buffer returns the starting value, which each block then extends.
  uLong crc = crc32(0L, Z_NULL, 0);
  std::int64_t left = file->size();
  // Reading stops after the size taken at the start or at the first empty read; a 2.5 MiB file is
  // read as 1 MiB, 1 MiB, then 0.5 MiB.
  while (left > 0) {
    const std::size_t wanted =
        left < std::int64_t(block.size()) ? static_cast<std::size_t>(left) : block.size();
    const std::size_t got = file->read(block.data(), wanted);
    if (got == 0) break;
    crc = crc32(crc, block.data(), static_cast<uInt>(got));
    left -= static_cast<std::int64_t>(got);
  }
  call.setResult(formatCrc(static_cast<std::uint32_t>(crc), call.isOn("zerox"), call.isOn("caps")));
}

}  // namespace velmora
