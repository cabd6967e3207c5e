// SSavedGame: the contents of a save file ('S') as plain values, between the engine and the
// bytes. Saving fills it from the engine and writes it; loading reads all of it first and lets
// the engine apply it only when the whole file decoded, so a damaged file changes nothing.
//
// A save file comes from outside (players share them), so reading also makes it harmless: every
// record map keeps only the tags that record themselves in that map, no stored tag may name a
// tag that reaches outside the game (callnative, file, openbrowser), and state codes and Lua hook
// names are checked. What was dropped is listed in `dropped` for the engine to report.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound_host_interface.h"
#include "engine/velmora.h"
#include "files/serializer.h"
#include "tags/tag_records.h"

namespace velmora {

struct SSavedGame {
  // Field ids of the save file block.
  enum EField : std::uint32_t {
    kAutoModeAllowed = 1,
    kAutoMode = 72,
    kAutoModeIndicators = 19,
    kSkipAllowed = 2,
    kCommandSkip = 73,
    kControlSkip = 74,
    kKeyConfig = 65,
    kMacroFiles = 36,
    kReadTracking = 71,
    kCaret = 3,
    kCallStack = 4,
    kRclickAllowed = 6,
    kRclickFile = 51,
    kInRclick = 7,
    kRclickDepth = 8,
    kAutosave = 5,
    kDebugMode = 9,
    kDebugLevel = 39,
    kStopByClick = 57,
    kStopByStop = 58,
    kSyncSe = 35,
    kSkipUnread = 68,
    kCurrentMessageLayer = 11,
    kHideAllowed = 15,
    kHideLayers = 16,
    kRepeatKeyHandlers = 56,
    kKeyHandlers = 78,
    kFirstHandlerSlot = 40,  // 40-49: automode in ... backlog out
    kWindowButtonHandler = 77,
    kDirectionHandler = 33,
    kLuaEnterFrame = 34,
    kLuaClickWaitIn = 38,
    kLuaClickWaitOut = 50,
    kLuaSave = 69,
    kLuaLoad = 70,
    kTextRecords = 24,
    kLayerRecords = 26,
    kEffectRecords = 53,
    kMusicRecorded = 28,
    kMusicRecord = 29,
    kVariables = 30,
  };

  bool autoModeAllowed = false;
  bool autoMode = false;
  // Message layer -> (indicator set, indicator layer name).
  std::map<std::string, std::pair<bool, std::string>> autoModeIndicators;
  bool skipAllowed = true;
  bool commandSkip = false;
  bool controlSkip = false;
  std::map<std::int32_t, std::set<std::int32_t>> keyRoles;
  bool hasKeyRoles = false;
  std::vector<std::string> macroFiles;
  bool readTracking = true;
  CVelmora::CCaret caret;
  std::deque<CVelmora::CCaret> callStack;
  bool rclickAllowed = true;
  std::string rclickFile;
  bool inRclick = false;
  std::int32_t rclickDepth = 0;
  std::int32_t autosave = 0;
  std::int32_t debugMode = 0;
  std::int32_t debugLevel = 0;
  bool stopByClick = true;
  bool stopByStop = true;
  std::vector<std::string> syncSe;
  bool skipUnread = false;
  std::string currentMessageLayer;
  bool hideAllowed = true;
  std::set<std::string> hideLayers;
  std::map<std::int32_t, CScriptBlock> repeatKeyHandlers;
  std::map<std::int32_t, CScriptBlock> keyHandlers;
  // By EHandlerSlot.
  CScriptBlock handlers[kHandlerSlotCount];
  // By ELuaHook.
  std::string luaHooks[kLuaHookCount];
  TagRecordMap textRecords;
  TagRecordMap layerRecords;
  SSoundRecords sounds;
  // Which fields the file held; an absent field leaves the engine's member as boot left it.
  std::set<std::uint32_t> present;

  // Messages about what reading dropped, in the order found.
  std::vector<std::string> dropped;

  // Writes every field in the order of the file layout; `variables` is written as field 30, and
  // `text` writes the text side's fields of each group at its place.
  using TextFieldWriter = std::function<void(ITextHost::ESaveGroup)>;
  void write(CSerializer& serializer, const ISerializable& variables,
             const TextFieldWriter& text = nullptr) const;
  // Reads every field; false when any of them runs past the end of its block. Field 30 is not
  // read here (the engine reads it into its fresh variable store).
  bool read(CSerializer& serializer);
  bool has(std::uint32_t id) const { return present.count(id) != 0; }
};

// The tags a save file may keep in each record map: those that record themselves there.
bool isLayerRecordTag(const std::string& name);
bool isTextRecordTag(const std::string& name);
bool isMusicRecordTag(const std::string& name);
bool isEffectRecordTag(const std::string& name);
// Tags that reach outside the game; a save file may never make the engine run them.
bool isOutsideReachingTag(const std::string& name);

}  // namespace velmora
