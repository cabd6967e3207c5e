// Whole-file reads and crash-safe writes: every file the engine saves (save data, screenshots)
// goes through writeFileAtomically, and through CSavedFileWriter when failures are reported.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include "files/memory.h"

namespace velmora {

// The disk path of `fileName` (a game name, "\" or "/" between levels) inside `directory`; an
// empty directory leaves the name relative to the process's current directory.
std::string saveFileDiskPath(const std::string& directory, const std::string& fileName);

// Writes `bytes` to `diskPath` so that the file is either the old one or the complete new one,
// through a CAtomicFile. Missing directories along the path are created first. False on success; on
// failure `reason` says what went wrong and no temporary file is left behind.
[[nodiscard]] bool writeFileAtomically(const std::string& diskPath, const CMemory& bytes,
                                       std::string& reason);

// A file written in pieces that appears at its path only when it is complete: the bytes go to
// "<diskPath>.tmp", and commit flushes them to the disk and renames the temporary file over the
// target. Missing directories along the path are created by open. A file that is not committed
// (a failed write, or the object going away first) is removed and the target is left as it was.
class CAtomicFile {
 public:
  CAtomicFile() = default;
  ~CAtomicFile();
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // Each returns false on success; on failure `reason` says what went wrong.
  [[nodiscard]] bool open(const std::string& diskPath, std::string& reason);
  [[nodiscard]] bool write(const void* data, std::size_t size, std::string& reason);
  [[nodiscard]] bool commit(std::string& reason);

 private:
  void discard();

  int m_descriptor = -1;
  std::string m_diskPath;
  std::string m_temporaryPath;
};

// Removes the temporary file a write of `diskPath` leaves behind when the process is killed
// between creating it and the rename; nothing happens when there is none.
void removeStaleTemporaryFile(const std::string& diskPath);

// Reads the whole file. False on success (the convention of opening operations); true when it
// cannot be opened or read.
[[nodiscard]] bool readWholeFile(const std::string& diskPath, CMemory& contents);

// Writes files atomically and reports the first failure of each path as one line,
// "velmora: cannot write \"<path>\": <reason>\n", through `report`. A game goes on after a
// failed write, and the engine lives as long as the process, so repeating the same failure every
// frame would only bury it.
class CSavedFileWriter {
 public:
  using ReportFunction = std::function<void(const std::string& line)>;

  void setReport(ReportFunction report) { m_report = std::move(report); }
  // False on success; true on failure, which is reported unless it was already.
  [[nodiscard]] bool write(const std::string& diskPath, const CMemory& bytes);

 private:
  ReportFunction m_report;
  std::set<std::string> m_reportedPaths;
};

}  // namespace velmora
