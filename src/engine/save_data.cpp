#include "engine/save_data.h"

#include <utility>

#include "base/dynamic_variables.h"
#include "files/atomic_file.h"
#include "files/serializer.h"
#include "variables/velmora_variables.h"

namespace velmora {

CSaveData::CSaveData(VariablesAccess variables) : m_variables(std::move(variables)) {}

CSaveData::~CSaveData() = default;

// --- Global and system data ----------------------------------------------------------------------

void CSaveData::saveSystem(bool force) {
  CVelmoraVariables& variables = m_variables();
  if (!force && !variables.globalDirty()) return;
  // A failed write is reported by the writer. The dirty flag is cleared even then: retrying at
  // every click wait would only repeat the failure, and the next forced write (exit, save,
  // load) tries again anyway.
  (void)writeFile(kGlobalDataFileName, ESaveFileType::Global, buildGlobalData());
  variables.clearGlobalDirty();
  (void)writeFile(kSystemDataFileName, ESaveFileType::System, buildSystemData());
}

void CSaveData::loadSystemData() {
  // Writes are synchronous, so a temporary file that exists now was left by a process killed
  // while saving; the file it was meant to replace is still whole.
  for (const char* name : {kGlobalDataFileName, kSystemDataFileName}) {
    removeStaleTemporaryFile(pathOf(name));
    load(name);
  }
}

bool CSaveData::load(const std::string& fileName) {
  CMemory bytes;
  if (readFile(fileName, bytes)) return false;
  return loadFileBytes(bytes);
}

bool CSaveData::readFile(const std::string& fileName, CMemory& bytes) const {
  return readWholeFile(pathOf(fileName), bytes);
}

bool CSaveData::loadFileBytes(const CMemory& bytes) {
  std::uint8_t type = 0;
  CMemory block;
  if (!unwrapSaveFile(bytes, type, block)) return false;
  switch (static_cast<ESaveFileType>(type)) {
    case ESaveFileType::Global:
      return applyGlobalData(block);
    case ESaveFileType::System:
      return applySystemData(block);
    case ESaveFileType::Game:
      // A whole game is loaded by the engine (CVelmora::loadGame), which owns its state.
      return false;
  }
  return false;
}

CMemory CSaveData::buildGlobalData() const {
  CSerializer serializer;
  serializer.beginWrite();
  serializer.write(kFieldReadTextRecord, m_readText);
  m_variables().saveScope(serializer, kFieldGlobalVariables, CVelmoraVariables::kGlobalPrefix);
  return serializer.finish();
}

CMemory CSaveData::buildSystemData() const {
  CSerializer serializer;
  serializer.beginWrite();
  m_variables().saveScope(serializer, kFieldSystemVariables, CVelmoraVariables::kSystemPrefix);
  return serializer.finish();
}

namespace {

// Decodes a field when present; false when it is present but runs past the end of the block.
template <class T>
bool readOptional(CSerializer& serializer, std::uint32_t id, T& target, bool& present) {
  present = serializer.hasField(id);
  return !present || serializer.read(id, target);
}

}  // namespace

bool CSaveData::applyGlobalData(const CMemory& block) {
  CSerializer serializer;
  if (!serializer.begin(block)) return false;
  // Everything is decoded before anything is stored: a file cut off in its variables must not
  // replace the read-text record or leave half of the variables loaded.
  ReadTextRecord readText;
  std::map<std::string, std::string> globals;
  bool hasReadText = false;
  bool hasGlobals = false;
  if (!readOptional(serializer, kFieldReadTextRecord, readText, hasReadText)) return false;
  if (!readOptional(serializer, kFieldGlobalVariables, globals, hasGlobals)) return false;
  if (hasReadText) m_readText = std::move(readText);
  if (hasGlobals) m_variables().loadTexts(globals);
  return true;
}

bool CSaveData::applySystemData(const CMemory& block) {
  CSerializer serializer;
  if (!serializer.begin(block)) return false;
  std::map<std::string, std::string> system;
  bool hasSystem = false;
  if (!readOptional(serializer, kFieldSystemVariables, system, hasSystem)) return false;
  if (hasSystem) m_variables().loadTexts(system);
  return true;
}

// --- Read-text record
// ------------------------------------------------------------------------------

bool CSaveData::isRead(const std::string& scriptFile, std::int32_t blockIndex) const {
  auto file = m_readText.find(scriptFile);
  return file != m_readText.end() && file->second.count(blockIndex) != 0;
}

void CSaveData::markRead(const std::string& scriptFile, std::int32_t blockIndex) {
  m_readText[scriptFile].insert(blockIndex);
}

// --- Recorded tags -----------------------------------------------------------------------------

void CSaveData::clearRecords() {
  m_layerRecords.clear();
  m_textRecords.clear();
}

// --- Files -------------------------------------------------------------------------------------

void CSaveData::setSaveDirectory(std::string directory) {
  m_hasSaveDirectory = true;
  m_saveDirectory = std::move(directory);
}

std::string CSaveData::saveDirectory() const {
  return m_hasSaveDirectory ? m_saveDirectory : settings().getString("SaveDataPath");
}

std::string CSaveData::pathOf(const std::string& fileName) const {
  return saveFileDiskPath(saveDirectory(), fileName);
}

bool CSaveData::writeFile(const std::string& fileName, ESaveFileType type, const CMemory& block) {
  return m_writer.write(pathOf(fileName), wrapSaveFile(type, block));
}

}  // namespace velmora
