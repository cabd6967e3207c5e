// Saving and loading the whole game. The screen is not stored as pixels: the tags that built it
// recorded themselves while the game ran, and loading runs them again with the replay flag after
// the engine has booted afresh and taken back its members from the file.
#include <algorithm>

#include "engine/save_data.h"
#include "engine/saved_game.h"
#include "engine/velmora.h"
#include "engine/velmora_key_config.h"

namespace velmora {

namespace {

constexpr const char* kRepaired = "ロードデータを自己修復しました file:%s index:%d->%lu";
constexpr const char* kRepairFailed = "ロードデータの自己修復に失敗しました file:%s index:%d";
constexpr const char* kLoadFailed = "ロードできませんでした file:%s";
constexpr const char* kDroppedRecord = "ロードデータの不正な記録を無視しました file:%s %s";

// Replays a record from a copy: the tag may change the map the record lives in.
void replay(CVelmora& engine, const CScriptBlock& record) {
  const CScriptBlock copy = record;
  engine.executeBlock(copy, true);
}

}  // namespace

// --- Saving ------------------------------------------------------------------------------------

CMemory CVelmora::buildGameData(bool /*withBacklog*/) {
  // Each call-stack entry carries the block it returns to, so that a load into an edited script
  // can find its place again.
  for (CCaret& entry : m_callStack) {
    const std::vector<CScriptBlock>* blocks = scriptBlocks(entry.file);
    if (blocks != nullptr && entry.index >= 0 &&
        static_cast<std::size_t>(entry.index) < blocks->size()) {
      entry.carriedTag = (*blocks)[static_cast<std::size_t>(entry.index)];
    } else {
      entry.carriedTag = CScriptBlock();
    }
  }

  SSavedGame game;
  game.autoModeAllowed = m_runModes.autoModeAllowed;
  game.autoMode = m_autoMode;
  for (const auto& [layer, indicator] : m_runModes.autoModeLayer)
    game.autoModeIndicators[layer] = {true, indicator};
  game.skipAllowed = m_runModes.skipAllowed;
  game.commandSkip = m_commandSkip;
  game.controlSkip = m_controlSkip;
  {
    CSerializer roles;
    roles.beginWrite();
    m_keyConfig->save(roles);
    CSerializer reader;
    if (reader.begin(roles.finish()))
      game.hasKeyRoles = reader.read(CVelmoraKeyConfig::kFieldRoles, game.keyRoles);
  }
  game.macroFiles = m_macroFiles;
  game.readTracking = m_runModes.readTracking;
  game.caret = m_caret;
  game.callStack.assign(m_callStack.begin(), m_callStack.end());
  game.rclickAllowed = m_runModes.rclickAllowed;
  game.rclickFile = m_runModes.rclickFile;
  game.inRclick = m_inRclick;
  game.rclickDepth = m_rclickDepth;
  game.autosave = m_autosave;
  game.debugMode = m_debugMode;
  game.debugLevel = m_debugLevel;
  game.stopByClick = m_runModes.stopByClick;
  game.stopByStop = m_runModes.stopByStop;
  game.syncSe = m_runModes.syncSe;
  game.skipUnread = m_runModes.skipUnread;
  game.currentMessageLayer = m_textHost->currentLayerName();
  game.hideAllowed = m_runModes.hideAllowed;
  game.hideLayers = m_runModes.hideLayers;
  game.repeatKeyHandlers = m_repeatKeyHandlers;
  game.keyHandlers = m_keyHandlers;
  for (int slot = 0; slot < kHandlerSlotCount; ++slot) game.handlers[slot] = m_handlers[slot];
  for (int hook = 0; hook < kLuaHookCount; ++hook) game.luaHooks[hook] = m_luaHooks[hook];
  game.textRecords = m_saveData->textRecords();
  game.layerRecords = m_saveData->layerRecords();
  game.sounds = m_soundHost->recordedSounds();

  CSerializer serializer;
  serializer.beginWrite();
  game.write(serializer, m_variables, [this, &serializer](ITextHost::ESaveGroup group) {
    m_textHost->writeSaveFields(serializer, group);
  });
  return serializer.finish();
}

bool CVelmora::saveGame(const std::string& fileName, bool withBacklog) {
  CScriptParameters parameters;
  parameters.insert_or_assign("file", fileName);
  callLuaHook(kLuaHookSave, parameters);
  return m_saveData->writeFile(fileName, ESaveFileType::Game, buildGameData(withBacklog));
}

// --- Loading -----------------------------------------------------------------------------------

bool CVelmora::loadGame(const std::string& fileName) {
  CMemory bytes;
  if (m_saveData->readFile(fileName, bytes) || !loadGameBytes(bytes, fileName)) {
    logMessage(1, kLoadFailed, fileName.c_str());
    return false;
  }
  CScriptParameters parameters;
  parameters.insert_or_assign("file", fileName);
  callLuaHook(kLuaHookLoad, parameters);
  return true;
}

bool CVelmora::loadGameBytes(const CMemory& bytes, const std::string& fileName) {
  std::uint8_t type = 0;
  CMemory block;
  if (!unwrapSaveFile(bytes, type, block)) return false;
  if (type == static_cast<std::uint8_t>(ESaveFileType::Game))
    return applyGameBlock(block, fileName);
  return m_saveData->loadFileBytes(bytes);
}

bool CVelmora::applyGameBlock(const CMemory& block, const std::string& fileName) {
  // Everything is decoded before the running game is touched.
  CSerializer serializer;
  if (!serializer.begin(block)) return false;
  SSavedGame game;
  if (!game.read(serializer) || !m_textHost->readSaveFields(serializer, false)) return false;
  if (serializer.hasField(SSavedGame::kVariables)) {
    CVelmoraVariables scratch;
    if (!serializer.read(SSavedGame::kVariables, static_cast<ISerializable&>(scratch)) ||
        serializer.damaged())
      return false;
  }

  (void)boot();
  for (const std::string& message : game.dropped)
    logMessage(1, kDroppedRecord, fileName.c_str(), message.c_str());

  if (game.has(SSavedGame::kAutoModeAllowed)) m_runModes.autoModeAllowed = game.autoModeAllowed;
  if (game.has(SSavedGame::kAutoModeIndicators)) {
    m_runModes.autoModeLayer.clear();
    for (const auto& [layer, indicator] : game.autoModeIndicators)
      if (indicator.first) m_runModes.autoModeLayer[layer] = indicator.second;
  }
  if (game.has(SSavedGame::kSkipAllowed)) m_runModes.skipAllowed = game.skipAllowed;
  if (game.hasKeyRoles) {
    CSerializer roles;
    roles.beginWrite();
    roles.write(CVelmoraKeyConfig::kFieldRoles, game.keyRoles);
    CSerializer reader;
    if (reader.begin(roles.finish())) m_keyConfig->load(reader);
  }
  if (game.has(SSavedGame::kMacroFiles)) {
    m_macroFiles.clear();
    m_macroFileSet.clear();
    for (const std::string& file : game.macroFiles) addMacroFile(file);
  }
  if (game.has(SSavedGame::kReadTracking)) m_runModes.readTracking = game.readTracking;
  if (game.has(SSavedGame::kCaret)) m_caret = game.caret;
  if (game.has(SSavedGame::kCallStack))
    m_callStack.assign(game.callStack.begin(), game.callStack.end());
  if (game.has(SSavedGame::kRclickAllowed)) m_runModes.rclickAllowed = game.rclickAllowed;
  if (game.has(SSavedGame::kRclickFile)) m_runModes.rclickFile = game.rclickFile;
  if (game.has(SSavedGame::kInRclick)) m_inRclick = game.inRclick;
  if (game.has(SSavedGame::kRclickDepth)) m_rclickDepth = std::max(0, game.rclickDepth);
  if (game.has(SSavedGame::kAutosave)) m_autosave = game.autosave;
  if (game.has(SSavedGame::kDebugMode)) m_debugMode = game.debugMode;
  if (game.has(SSavedGame::kDebugLevel)) m_debugLevel = game.debugLevel;
  if (game.has(SSavedGame::kStopByClick)) m_runModes.stopByClick = game.stopByClick;
  if (game.has(SSavedGame::kStopByStop)) m_runModes.stopByStop = game.stopByStop;
  if (game.has(SSavedGame::kSyncSe)) m_runModes.syncSe = game.syncSe;
  if (game.has(SSavedGame::kSkipUnread)) m_runModes.skipUnread = game.skipUnread;
  if (game.has(SSavedGame::kHideAllowed)) m_runModes.hideAllowed = game.hideAllowed;
  if (game.has(SSavedGame::kHideLayers)) m_runModes.hideLayers = game.hideLayers;
  if (game.has(SSavedGame::kRepeatKeyHandlers)) m_repeatKeyHandlers = game.repeatKeyHandlers;
  if (game.has(SSavedGame::kKeyHandlers)) m_keyHandlers = game.keyHandlers;
  for (int slot = 0; slot < kHandlerSlotCount; ++slot) m_handlers[slot] = game.handlers[slot];
  for (int hook = 0; hook < kLuaHookCount; ++hook)
    (void)setLuaHook(static_cast<ELuaHook>(hook), game.luaHooks[hook]);
  m_saveData->textRecords() = game.textRecords;
  m_saveData->layerRecords() = game.layerRecords;
  m_soundHost->restoreRecordedSounds(game.sounds);

  // A fresh variable store takes the game variables and local frames; the global and system
  // variables then come from their own files, which `load` has just written.
  while (m_variables.localFrameCount() > 0) m_variables.popLocalFrame();
  m_variables.erase("");
  m_variables.setCharacterEncoding(m_charset);
  if (serializer.hasField(SSavedGame::kVariables))
    serializer.read(SSavedGame::kVariables, static_cast<ISerializable&>(m_variables));
  m_saveData->loadSystemData();
  setBootVariables();

  // Changes of state are refused while the records are replayed.
  m_caret.previousState = m_caret.state;
  m_caret.state = kStateLoading;

  reloadScripts();
  // A position outside its file (negative or past the end) stands at the end of it.
  auto clampToFile = [this](CCaret& entry) {
    const std::vector<CScriptBlock>* blocks = scriptBlocks(entry.file);
    const auto size = static_cast<std::int32_t>(blocks != nullptr ? blocks->size() : 0);
    if (entry.index < 0 || entry.index > size) entry.index = size;
  };
  repairCallStack();
  clampToFile(m_caret);
  for (CCaret& entry : m_callStack) clampToFile(entry);

  // Message layers, with their fonts and the text of their pages.
  (void)m_textHost->readSaveFields(serializer, true);
  m_textHost->restoreAfterLoad(game.has(SSavedGame::kCurrentMessageLayer)
                                   ? game.currentMessageLayer
                                   : m_textHost->currentLayerName());

  // Layers: first every node is created, then the property changes and tweens, which may
  // name nodes created later in name order.
  const TagRecordMap layers = m_saveData->layerRecords();
  for (const auto& [id, records] : layers)
    for (const CScriptBlock& record : records)
      if (record.name == "lyc" || record.name == "anime") replay(*this, record);
  for (const auto& [id, records] : layers)
    for (const CScriptBlock& record : records)
      if (record.name != "lyc" && record.name != "anime") replay(*this, record);

  if (game.sounds.music) replay(*this, game.sounds.musicRecord);
  for (const auto& [channel, record] : game.sounds.channels) replay(*this, record);

  endTemporaryState();
  // A wait without input comes back only from a sound or video wait (time and text waits are
  // saved as running); what it waited for is not in the file, so it goes on at once.
  if (m_caret.state == kStateWaitNoInput) {
    m_caret.state = kStateRunning;
    m_caret.previousState = kStateRunning;
  }
  m_autoMode = false;
  m_commandSkip = false;
  m_controlSkip = false;
  return true;
}

void CVelmora::repairCallStack() {
  for (CCaret& entry : m_callStack) {
    if (entry.carriedTag.line <= 0) continue;
    const std::vector<CScriptBlock>* blocks = scriptBlocks(entry.file);
    const std::size_t size = blocks != nullptr ? blocks->size() : 0;
    if (entry.index < 0 || static_cast<std::size_t>(entry.index) >= size) {
      logMessage(1, kRepairFailed, entry.file.c_str(), entry.index);
      continue;
    }
    if ((*blocks)[static_cast<std::size_t>(entry.index)] == entry.carriedTag) continue;
    const auto found = std::find(blocks->begin(), blocks->end(), entry.carriedTag);
    if (found == blocks->end()) {
      logMessage(1, kRepairFailed, entry.file.c_str(), entry.index);
      continue;
    }
    const auto repaired = static_cast<unsigned long>(found - blocks->begin());
    logMessage(1, kRepaired, entry.file.c_str(), entry.index, repaired);
    entry.index = static_cast<std::int32_t>(repaired);
  }
}

}  // namespace velmora
