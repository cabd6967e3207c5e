// Whole-file reads and crash-safe writes: every file the engine saves (save data, screenshots)
// goes through writeFileAtomically, and through CSavedFileWriter when failures are reported.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "files/memory.h"

namespace velmora {

// The disk path of `fileName` (a game name, "\" or "/" between levels) inside `directory`; an
// empty directory leaves the name relative to the process's current directory.
std::string saveFileDiskPath(const std::string& directory, const std::string& fileName);

// Writes `bytes` to `diskPath` so that the file is either the old one or the complete new one:
// the bytes go to "<diskPath>.tmp", are flushed to the disk, and the temporary file is renamed
// over the target. Missing directories along the path are created first. False on success; on
// failure `reason` says what went wrong and no temporary file is left behind.
[[nodiscard]] bool writeFileAtomically(const std::string& diskPath, const CMemory& bytes,
                                       std::string& reason);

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
