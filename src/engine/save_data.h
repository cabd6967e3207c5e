// CSaveData: the engine's persistent state in the save directory (settings key SaveDataPath).
//
//   saveg.dat   global data: the read-text record and every "g." variable
//   system.dat  system data: every "s." variable
//   save files  the whole game state, written by `save` and read by `load`
//
// How the engine uses it:
//   - construct it with a function that returns the engine's current variable store (the store
//     is replaced on every load, so CSaveData never keeps a reference to one);
//   - boot: after setting s.bgmvol, s.sevol and s.automodewait to 1000, call loadSystemData();
//     after setting the boot-time system variables, call clearRecords();
//   - click wait or stop entered while not skipping, and leaving the right-click script:
//     saveSystem(false), which writes only when a "g." variable changed;
//   - the finished state (13), the window being destroyed, save, load and reset:
//     saveSystem(true);
//   - read tracking: isRead(file, index) and markRead(file, index).
//
// Both data files are written to a temporary file beside the target and renamed over it, so an
// interrupted write never leaves half a file. A file that cannot be written is reported once per
// file name through the failure report (the host's error stream) and the game goes on; a missing,
// truncated or corrupt file is ignored and the values already in memory stand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/save_envelope.h"
#include "files/atomic_file.h"
#include "files/memory.h"
#include "tags/tag_records.h"

namespace velmora {

class CVelmoraVariables;

class CSaveData {
 public:
  // Script file name -> indexes of the blocks executed at least once.
  using ReadTextRecord = std::map<std::string, std::set<std::int32_t>>;
  using VariablesAccess = std::function<CVelmoraVariables&()>;

  static constexpr const char* kGlobalDataFileName = "saveg.dat";
  static constexpr const char* kSystemDataFileName = "system.dat";

  // Field ids of the global data block.
  static constexpr std::uint32_t kFieldReadTextRecord = 1;
  static constexpr std::uint32_t kFieldGlobalVariables = 2;
  // Field id of the system data block.
  static constexpr std::uint32_t kFieldSystemVariables = 1;

  explicit CSaveData(VariablesAccess variables);
  ~CSaveData();
  CSaveData(const CSaveData&) = delete;
  CSaveData& operator=(const CSaveData&) = delete;

  // --- Global and system data ----------------------------------------------------------------

  // When not forced and no "g." variable changed since saveg.dat was written, does nothing.
  // Otherwise writes saveg.dat, clears globalDirty, then writes system.dat.
  void saveSystem(bool force);

  // Reads saveg.dat, then system.dat. Missing or invalid files leave everything as it was. The
  // temporary files a write killed before its rename left behind are removed first.
  void loadSystemData();

  // Reads one file of the save directory. Global and system data are applied; a save file is
  // not read yet. True on success.
  bool load(const std::string& fileName);
  // Reads a file of the save directory whole; true when it cannot be read.
  [[nodiscard]] bool readFile(const std::string& fileName, CMemory& bytes) const;
  // The same for a file's bytes already in memory (envelope included).
  bool loadFileBytes(const CMemory& bytes);

  // The blocks inside the envelope, used by the file operations above and by tests.
  CMemory buildGlobalData() const;
  CMemory buildSystemData() const;
  // Apply a block only when all of it decodes, so a damaged file changes nothing. True when
  // applied.
  bool applyGlobalData(const CMemory& block);
  bool applySystemData(const CMemory& block);

  // --- Read-text record ----------------------------------------------------------------------

  bool isRead(const std::string& scriptFile, std::int32_t blockIndex) const;
  void markRead(const std::string& scriptFile, std::int32_t blockIndex);
  const ReadTextRecord& readTextRecord() const { return m_readText; }
  ReadTextRecord& readTextRecord() { return m_readText; }

  // --- Recorded tags -------------------------------------------------------------------------

  // Boot: empties the recorded tags that rebuild the screen on load.
  void clearRecords();
  // The save file ('S') is written and read by the engine (CVelmora::saveGame, loadGame),
  // which owns what it holds; only the layer records live here.
  // Per layer path: the layer tags (`lyc`, `lyprop` and the other layer tags) whose replay
  // rebuilds that node.
  TagRecordMap& layerRecords() { return m_layerRecords; }
  // Per message layer name: the text tags run on its current page, in order, whose replay
  // writes the page again (the message tags that record themselves; `rp` empties the list).
  TagRecordMap& textRecords() { return m_textRecords; }

  // --- Files ---------------------------------------------------------------------------------

  // The directory files are written to and read from; by default the settings key SaveDataPath
  // as it is at the moment of each access. An empty directory means the process's current one.
  void setSaveDirectory(std::string directory);
  std::string saveDirectory() const;

  // Writes `type` and `block` as the file `fileName` of the save directory through a temporary
  // file that is renamed into place. False on success; on failure reports it (once per name).
  [[nodiscard]] bool writeFile(const std::string& fileName, ESaveFileType type,
                               const CMemory& block);
  // Writes a file the engine saves outside the save-file layout (a screenshot) at `diskPath`,
  // atomically and with the same failure report. False on success.
  [[nodiscard]] bool writeDiskFile(const std::string& diskPath, const CMemory& bytes) {
    return m_writer.write(diskPath, bytes);
  }
  // Where write failures are reported, one line each.
  void setFailureReport(CSavedFileWriter::ReportFunction report) {
    m_writer.setReport(std::move(report));
  }

 private:
  std::string pathOf(const std::string& fileName) const;

  VariablesAccess m_variables;
  ReadTextRecord m_readText;
  TagRecordMap m_layerRecords;
  TagRecordMap m_textRecords;
  bool m_hasSaveDirectory = false;
  std::string m_saveDirectory;
  CSavedFileWriter m_writer;
};

}  // namespace velmora
