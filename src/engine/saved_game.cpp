/*
 * Converts SSavedGame to and from a field-keyed serializer block and cleans what it reads. `write`
 * puts each member under its field id in layout order and calls the text writer at four fixed
 * points, so the text side's groups sit between these fields; the variables go in as field 30.
 * `read` takes every field it knows except 30 and notes each one found in `present`, so the engine
 * overrides only those. If the serializer then reports no damage, `read` maps state codes to a
 * kept set and strips stored tags that their map does not record or that reach outside the game,
 * listing each in `dropped`. The is…RecordTag predicates decide which tag names each record map
 * may keep.
 */
#include "engine/saved_game.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora {

namespace {

// Exact, case-sensitive match of the whole name, searched linearly.
bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A position may only rest in running, a click wait, stopped or a wait without input.
std::int32_t sanitizedState(std::int32_t state) {
  // Any code not listed here becomes kStateRunning, so a file can resume only in these four
  // states.
  switch (state) {
    case kStateRunning:
    case kStateClickWait:
    case kStateStopped:
    case kStateWaitNoInput:
      return state;
    default:
      return kStateRunning;
  }
}

// The handler slot fields in EHandlerSlot order.
constexpr std::array<std::uint32_t, kHandlerSlotCount> kHandlerFields = {
    40,
    41,
    42,
    43,
    44,
    45,
    46,
    47,
    48,
    49,
    SSavedGame::kWindowButtonHandler,
    SSavedGame::kDirectionHandler};

// The Lua hook fields in ELuaHook order.
constexpr std::array<std::uint32_t, kLuaHookCount> kLuaHookFields = {
    SSavedGame::kLuaEnterFrame, SSavedGame::kLuaClickWaitIn, SSavedGame::kLuaClickWaitOut,
    SSavedGame::kLuaSave, SSavedGame::kLuaLoad};

// Flags are stored as one byte; readFlag treats any nonzero byte as true, so a stored 7 reads back
// as true.
std::uint8_t byteOf(bool value) {
  return value ? 1 : 0;
}

// Reads a field kept as a byte into a flag; absent leaves it.
bool readFlag(CSerializer& serializer, std::uint32_t id, bool& target) {
  std::uint8_t value = 0;
  // A false read leaves `target` at its default, and the caller then does not mark the field
  // present; damage is caught later through `damaged()`.
  if (!serializer.read(id, value)) return false;
  target = value != 0;
  return true;
}

// The key roles as CVelmoraKeyConfig writes them: a nested block with field 1.
class CKeyRolesBlock final : public ISerializable {
 public:
  // Holds a reference, not a copy: the block must not outlive the map, and `load` fills the
  // caller's map in place.
  explicit CKeyRolesBlock(std::map<std::int32_t, std::set<std::int32_t>>& roles) : m_roles(roles) {}
  void save(CSerializer& serializer) const override { serializer.write(1, m_roles); }
  void load(CSerializer& serializer) override { serializer.read(1, m_roles); }

 private:
  std::map<std::int32_t, std::set<std::int32_t>>& m_roles;
};

// True for a stored tag that the engine would run (a pending tag, a handler record) and that
// would reach outside the game.
bool reachesOutside(const CScriptBlock& block) {
  // Checks the tag's own name and also its "handler" parameter, so a harmless tag that names
  // "openbrowser" as its handler is caught too.
  return isOutsideReachingTag(block.name) ||
         (block.has("handler") && isOutsideReachingTag(block.get("handler")));
}

}  // namespace

// Exact names only; a tag named "LYC" or "lyc " is not a layer record and would be dropped by
// `read`.
bool isLayerRecordTag(const std::string& name) {
  return isOneOf(name, {"lyc", "lyprop", "lytween", "anime"});
}

bool isTextRecordTag(const std::string& name) {
  return isOneOf(name,
                 {"print", "rt", "ruby", "/ruby", "font", "/font", "fontinit", "prohibit", "indent",
                  "scein", "sceout", "link", "/link", "linkreset", "linkenable", "linkdisable"});
}

bool isMusicRecordTag(const std::string& name) {
  return isOneOf(name, {"splay", "sfadein", "sxfade"});
}

bool isEffectRecordTag(const std::string& name) {
  return isOneOf(name, {"seplay", "sefadein"});
}

bool isOutsideReachingTag(const std::string& name) {
  return isOneOf(name, {"callnative", "file", "openbrowser"});
}

void SSavedGame::write(CSerializer& serializer, const ISerializable& variables,
                       const TextFieldWriter& text) const {
  // With no writer given (the default nullptr), the text groups are skipped and only SSavedGame's
  // own fields are written.
  auto writeText = [&text](ITextHost::ESaveGroup group) {
    if (text) text(group);
  };
  serializer.write(kAutoModeAllowed, byteOf(autoModeAllowed));
  serializer.write(kAutoMode, byteOf(autoMode));
  // The bool in each indicator pair is turned into a byte to match the stored form, which `read`
  // turns back with `!= 0`.
  std::map<std::string, std::pair<std::uint8_t, std::string>> indicators;
  for (const auto& [layer, indicator] : autoModeIndicators)
    indicators[layer] = {byteOf(indicator.first), indicator.second};
  serializer.write(kAutoModeIndicators, indicators);
  serializer.write(kSkipAllowed, byteOf(skipAllowed));
  serializer.write(kCommandSkip, byteOf(commandSkip));
  serializer.write(kControlSkip, byteOf(controlSkip));
  // A copy, because CKeyRolesBlock needs a non-const map and this method is const.
  std::map<std::int32_t, std::set<std::int32_t>> roles = keyRoles;
  serializer.write(kKeyConfig, static_cast<const ISerializable&>(CKeyRolesBlock(roles)));
  serializer.write(kMacroFiles, macroFiles);
  serializer.write(kReadTracking, byteOf(readTracking));
  serializer.write(kCaret, static_cast<const ISerializable&>(caret));
  serializer.write(kCallStack, callStack);
  serializer.write(kRclickAllowed, byteOf(rclickAllowed));
  serializer.write(kRclickFile, rclickFile);
  serializer.write(kInRclick, byteOf(inRclick));
  serializer.write(kRclickDepth, rclickDepth);
  serializer.write(kAutosave, autosave);
  serializer.write(kDebugMode, debugMode);
  serializer.write(kDebugLevel, debugLevel);
  serializer.write(kStopByClick, byteOf(stopByClick));
  serializer.write(kStopByStop, byteOf(stopByStop));
  serializer.write(kSyncSe, syncSe);
  serializer.write(kSkipUnread, byteOf(skipUnread));
  serializer.write(kCurrentMessageLayer, currentMessageLayer);
  // The four text groups go at fixed places between SSavedGame fields; moving a call changes the
  // order of the file layout.
  writeText(ITextHost::ESaveGroup::kLayers);
  serializer.write(kHideAllowed, byteOf(hideAllowed));
  serializer.write(kHideLayers, hideLayers);
  writeText(ITextHost::ESaveGroup::kGlyphs);
  serializer.write(kRepeatKeyHandlers, repeatKeyHandlers);
  serializer.write(kKeyHandlers, keyHandlers);
  for (int slot = 0; slot < kHandlerSlotCount; ++slot)
    serializer.write(kHandlerFields[slot], static_cast<const ISerializable&>(handlers[slot]));
  for (int hook = 0; hook < kLuaHookCount; ++hook)
    serializer.write(kLuaHookFields[hook], luaHooks[hook]);
  serializer.write(kTextRecords, textRecords);
  writeText(ITextHost::ESaveGroup::kPages);
  serializer.write(kLayerRecords, layerRecords);
  serializer.write(kEffectRecords, sounds.channels);
  serializer.write(kMusicRecorded, byteOf(sounds.music));
  // The music record is written only when the flag is set, and `read` looks for it only under the
  // same flag.
  if (sounds.music)
    serializer.write(kMusicRecord, static_cast<const ISerializable&>(sounds.musicRecord));
  // Field 30 goes in here, but `read` skips it; the engine reads it into its own fresh variable
  // store.
  serializer.write(kVariables, variables);
  writeText(ITextHost::ESaveGroup::kLayered);
}

bool SSavedGame::read(CSerializer& serializer) {
  // Only a successful read adds the id, so `has()` stays false for absent fields and the engine
  // keeps its boot value.
  auto note = [this](std::uint32_t id, bool read) {
    if (read) present.insert(id);
  };
  note(kAutoModeAllowed, readFlag(serializer, kAutoModeAllowed, autoModeAllowed));
  note(kAutoMode, readFlag(serializer, kAutoMode, autoMode));
  std::map<std::string, std::pair<std::uint8_t, std::string>> indicators;
  if (serializer.read(kAutoModeIndicators, indicators)) {
    present.insert(kAutoModeIndicators);
    for (const auto& [layer, indicator] : indicators)
      autoModeIndicators[layer] = {indicator.first != 0, indicator.second};
  }
  note(kSkipAllowed, readFlag(serializer, kSkipAllowed, skipAllowed));
  note(kCommandSkip, readFlag(serializer, kCommandSkip, commandSkip));
  note(kControlSkip, readFlag(serializer, kControlSkip, controlSkip));
  {
    CKeyRolesBlock block(keyRoles);
    // Key roles report presence through `hasKeyRoles` rather than `present`.
    hasKeyRoles = serializer.read(kKeyConfig, static_cast<ISerializable&>(block));
  }
  note(kMacroFiles, serializer.read(kMacroFiles, macroFiles));
  note(kReadTracking, readFlag(serializer, kReadTracking, readTracking));
  note(kCaret, serializer.read(kCaret, static_cast<ISerializable&>(caret)));
  note(kCallStack, serializer.read(kCallStack, callStack));
  note(kRclickAllowed, readFlag(serializer, kRclickAllowed, rclickAllowed));
  note(kRclickFile, serializer.read(kRclickFile, rclickFile));
  note(kInRclick, readFlag(serializer, kInRclick, inRclick));
  note(kRclickDepth, serializer.read(kRclickDepth, rclickDepth));
  note(kAutosave, serializer.read(kAutosave, autosave));
  note(kDebugMode, serializer.read(kDebugMode, debugMode));
  note(kDebugLevel, serializer.read(kDebugLevel, debugLevel));
  note(kStopByClick, readFlag(serializer, kStopByClick, stopByClick));
  note(kStopByStop, readFlag(serializer, kStopByStop, stopByStop));
  note(kSyncSe, serializer.read(kSyncSe, syncSe));
  note(kSkipUnread, readFlag(serializer, kSkipUnread, skipUnread));
  note(kCurrentMessageLayer, serializer.read(kCurrentMessageLayer, currentMessageLayer));
  note(kHideAllowed, readFlag(serializer, kHideAllowed, hideAllowed));
  note(kHideLayers, serializer.read(kHideLayers, hideLayers));
  note(kRepeatKeyHandlers, serializer.read(kRepeatKeyHandlers, repeatKeyHandlers));
  note(kKeyHandlers, serializer.read(kKeyHandlers, keyHandlers));
  for (int slot = 0; slot < kHandlerSlotCount; ++slot) {
    note(kHandlerFields[slot],
         serializer.read(kHandlerFields[slot], static_cast<ISerializable&>(handlers[slot])));
  }
  for (int hook = 0; hook < kLuaHookCount; ++hook)
    note(kLuaHookFields[hook], serializer.read(kLuaHookFields[hook], luaHooks[hook]));
  note(kTextRecords, serializer.read(kTextRecords, textRecords));
  note(kLayerRecords, serializer.read(kLayerRecords, layerRecords));
  note(kEffectRecords, serializer.read(kEffectRecords, sounds.channels));
  note(kMusicRecorded, readFlag(serializer, kMusicRecorded, sounds.music));
  if (sounds.music)
    note(kMusicRecord,
         serializer.read(kMusicRecord, static_cast<ISerializable&>(sounds.musicRecord)));
  // Stops before any cleaning; members filled so far stay in this struct, but the engine applies
  // nothing when this returns false.
  if (serializer.damaged()) return false;

  // What the file may hold, whoever wrote it.
  caret.state = sanitizedState(caret.state);
  caret.previousState = sanitizedState(caret.previousState);
  // Call-stack entries get the same state mapping as the caret.
  for (CVelmora::CCaret& entry : callStack) {
    entry.state = sanitizedState(entry.state);
    entry.previousState = sanitizedState(entry.previousState);
  }
  // Pending tags are removed outright, so the remaining ones keep their order.
  auto dropOutside = [this](std::deque<CScriptBlock>& tags, const char* where) {
    std::erase_if(tags, [this, where](const CScriptBlock& tag) {
      if (!reachesOutside(tag)) return false;
      dropped.push_back(std::string(where) + ": " + tag.name);
      return true;
    });
  };
  dropOutside(caret.pendingTags, "pending tag");
  for (CVelmora::CCaret& entry : callStack) dropOutside(entry.pendingTags, "pending tag");
  // Handler slots are a fixed array, so an outside-reaching record is blanked to an empty block
  // instead of removed.
  auto dropHandler = [this](CScriptBlock& record, const char* where) {
    if (!reachesOutside(record)) return;
    dropped.push_back(std::string(where) + ": " + record.name);
    record = CScriptBlock();
  };
  for (CScriptBlock& record : handlers) dropHandler(record, "handler");
  for (auto* map : {&keyHandlers, &repeatKeyHandlers})
    for (auto& [key, record] : *map) dropHandler(record, "key handler");
  // Drops the key handler entries blanked above, and also any that were stored with an empty name.
  std::erase_if(keyHandlers, [](const auto& entry) { return entry.second.name.empty(); });
  std::erase_if(repeatKeyHandlers, [](const auto& entry) { return entry.second.name.empty(); });

  for (std::string& hook : luaHooks) {
    // An empty hook means none is set; any other name must pass isDottedLuaName or it is cleared
    // and reported.
    if (hook.empty() || isDottedLuaName(hook)) continue;
    dropped.push_back("Lua hook: " + hook);
    hook.clear();
  }

  // A text record must both be a text tag and not reach outside. For example, a "print" whose
  // handler parameter is "file" is dropped as "text record: print".
  for (auto& [id, records] : textRecords) {
    std::erase_if(records, [this](const CScriptBlock& record) {
      if (isTextRecordTag(record.name) && !reachesOutside(record)) return false;
      dropped.push_back("text record: " + record.name);
      return true;
    });
  }
  // Ids whose lists were emptied by the filter are removed, so no empty list is replayed.
  std::erase_if(textRecords, [](const auto& entry) { return entry.second.empty(); });
  for (auto& [id, records] : layerRecords) {
    // Layer records are checked by name only; none of the four layer tags is an outside-reaching
    // tag.
    std::erase_if(records, [this](const CScriptBlock& record) {
      if (isLayerRecordTag(record.name)) return false;
      dropped.push_back("layer record: " + record.name);
      return true;
    });
  }
  std::erase_if(layerRecords, [](const auto& entry) { return entry.second.empty(); });
  // A channel whose record is not "seplay" or "sefadein" is removed whole, channel id included.
  std::erase_if(sounds.channels, [this](const auto& entry) {
    if (isEffectRecordTag(entry.second.name)) return false;
    dropped.push_back("sound record: " + entry.second.name);
    return true;
  });
  // Clearing the flag as well keeps the engine from replaying an empty music record.
  if (sounds.music && !isMusicRecordTag(sounds.musicRecord.name)) {
    dropped.push_back("music record: " + sounds.musicRecord.name);
    sounds.music = false;
    sounds.musicRecord = CScriptBlock();
  }
  // Dropped records do not fail the read; the engine logs `dropped` and loads the rest.
  return true;
}

}  // namespace velmora
