// CVelmora: the engine object. It owns every game subsystem, the loaded scripts and the script
// position, and the tag table through which each parsed block is executed. The members below
// follow the order in which the engine builds them; subsystems that arrive later are marked by
// comments where their members will go.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_host.h"
#include "engine/tag_table.h"
#include "files/serializer.h"
#include "script/script_block.h"
#include "variables/velmora_variables.h"

namespace velmora {

class CInput;
class CSaveData;
class CVelmoraKeyConfig;

// Execution state codes, stored in save files; 10 and 11 are not used.
enum EExecutionState : std::int32_t {
  kStateRunning = 0,
  kStateClickWait = 1,
  kStateResetFade = 2,
  kStateStopped = 3,
  kStateWaitNoInput = 4,
  kStateHidden = 5,
  kStateBacklog = 6,
  kStateVideo = 7,
  kStateHttp = 8,
  kStateDialog = 9,
  kStateLoading = 12,
  kStateFinished = 13,
};

// Key roles of the key configuration.
enum EKeyRole : int {
  kRoleDecide = 0,
  kRoleRclickOpen = 1,
  kRoleRclickLeave = 2,
  kRoleHide = 3,
  kRoleEndHide = 4,
  kRoleBacklogOpen = 5,
  kRoleBacklogClose = 6,
  kRoleBacklogBack = 7,
  kRoleBacklogForward = 8,
  kRoleAutoModeOn = 9,
  kRoleAutoStopByClick = 10,
  kRoleAutoStop = 11,
  kRoleCommandSkipOn = 12,
  kRoleCommandSkipStop = 13,
  kRoleControlSkip = 14,
};

// The stored event handler slots, in the order the engine keeps them.
enum EHandlerSlot : int {
  kHandlerAutoModeIn = 0,
  kHandlerAutoModeOut,
  kHandlerCommandSkipIn,
  kHandlerCommandSkipOut,
  kHandlerControlSkipIn,
  kHandlerControlSkipOut,
  kHandlerHideIn,
  kHandlerHideOut,
  kHandlerBacklogIn,
  kHandlerBacklogOut,
  kHandlerWindowButton,
  kHandlerDirectionChange,
  kHandlerSlotCount,
};

// Script file name -> indexes of the blocks executed at least once.
using ReadTextRecord = std::map<std::string, std::set<std::int32_t>>;

class CVelmora {
 public:
  // The script position: file, next block, execution state and the wait record.
  class CCaret : public ISerializable {
   public:
    CCaret() = default;
    CCaret(std::string file, std::int32_t index) : file(std::move(file)), index(index) {}

    std::string file;
    std::int32_t index = 0;

    // Wait record, cleared whenever the state becomes running.
    std::int64_t deadline = 0;
    bool waitText = false;
    bool waitScenario2 = false;
    bool waitSound = false;
    std::int32_t waitSoundChannel = 0;
    bool waitVideo = false;
    std::string waitVideoLayer;
    bool inputWait = false;

    std::deque<CScriptBlock> pendingTags;
    CScriptBlock carriedTag;

    std::int32_t state = kStateRunning;
    std::int32_t previousState = kStateRunning;

    void clearWaits();

    // Field layout shared with the save files.
    void save(CSerializer& serializer) const override;
    void load(CSerializer& serializer) override;
  };

  // Builds every member and registers the tags of every subsystem. `host` is the seam to the
  // window, the shell and the clock; null means a host that does nothing.
  explicit CVelmora(CInput& input, IEngineHost* host = nullptr);
  ~CVelmora();
  CVelmora(const CVelmora&) = delete;
  CVelmora& operator=(const CVelmora&) = delete;

  // Runs at start-up, on `reset` and on load. True when the boot script cannot be loaded.
  bool boot();

  // The per-frame entry; `frameMs` is the frame time in milliseconds.
  void update(std::uint32_t frameMs);
  bool finished() const { return m_caret.state == kStateFinished; }
  // The player closed the window while the engine was running: autosave and system data.
  void onWindowClosed();
  // 0 close, 1 maximise, 2 minimise. True when a handler took the button over.
  bool windowButton(int code);

  CVelmoraVariables& variables() { return m_variables; }
  CTagTable& tags() { return m_tags; }
  CSaveData& saveData() { return *m_saveData; }
  CInput& input() { return m_input; }
  CVelmoraKeyConfig& keyConfig() { return *m_keyConfig; }
  IEngineHost& host() { return *m_host; }

  // Dispatch: expands "$" parameters, traces, and calls the handler or the macro.
  void executeBlock(const CScriptBlock& block, bool replay);

  // Message output with its level; the text is formatted like printf.
  void logMessage(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void logMessageV(int level, const char* format, va_list arguments);
  // "%s(%d): [%s] text" with the current file, the block's line and its name.
  void logTagError(const CScriptBlock& block, const char* text);
  int debugMode() const { return m_debugMode; }
  int debugLevel() const { return m_debugLevel; }
  void setDebugMode(int mode) { m_debugMode = mode; }
  void setDebugLevel(int level) { m_debugLevel = level; }
  // The text collected for the debug link in debug mode 2.
  std::string& debugText() { return m_debugText; }

  std::string scriptFileName() const { return m_caret.file; }
  // The line of the block being executed.
  std::int32_t currentLine() const { return m_currentLine; }
  // MT19937 output modulo 65536.
  std::uint32_t drawRandom();
  void seedRandom(std::uint32_t seed) { m_random.seed(seed); }
  // 2 for UTF-8 scripts, 0 for Shift_JIS.
  int charset() const { return m_charset; }

  // Parameter helpers: presence, text (empty when absent), integer as atoi (0 when absent),
  // boolean ("0" is off, any other text, absent included, is on).
  static bool hasParam(const CScriptBlock& block, const std::string& key) { return block.has(key); }
  static std::string paramText(const CScriptBlock& block, const std::string& key);
  static std::int32_t paramInt(const CScriptBlock& block, const std::string& key,
                               std::int32_t fallback = 0);
  static bool paramBool(const CScriptBlock& block, const std::string& key);

  // Script store and flow control.
  bool loadScript(std::string& name);
  bool jump(const std::string& file, const std::string& label);
  bool call(const std::string& file, const std::string& label);
  bool returnFromCall();
  const std::vector<CScriptBlock>* scriptBlocks(const std::string& file) const;
  void discardScripts();
  std::vector<std::string>& macroFiles() { return m_macroFiles; }
  CCaret& caret() { return m_caret; }
  const CCaret& caret() const { return m_caret; }
  std::vector<CCaret>& callStack() { return m_callStack; }
  ReadTextRecord& readTextRecord() { return m_readText; }

  // Execution state.
  std::int32_t state() const { return m_caret.state; }
  void setState(std::int32_t code);
  void restorePreviousState();
  void endTemporaryState();
  std::int64_t frameTime() const { return m_frameTime; }
  void addPostFrameTask(std::function<void()> task) { m_postFrameTasks.push_back(std::move(task)); }

  // Event handlers.
  bool fireHandler(const CScriptBlock& record);
  void postEvent(int kind, bool oncePerFrame, const CScriptBlock& record);
  CScriptBlock& handlerSlot(EHandlerSlot slot) { return m_handlers[slot]; }
  std::map<std::int32_t, CScriptBlock>& keyHandlers(bool repeat) {
    return repeat ? m_repeatKeyHandlers : m_keyHandlers;
  }

  // Run modes.
  void setAutoMode(bool on, bool force);
  void setCommandSkip(bool on, bool force);
  void setControlSkip(bool on, bool force);
  bool isSkipping() const;
  bool autoMode() const { return m_autoMode; }
  bool commandSkip() const { return m_commandSkip; }
  bool controlSkip() const { return m_controlSkip; }
  bool inRclick() const { return m_inRclick; }
  std::int32_t autosaveSetting() const { return m_autosave; }
  void setAutosaveSetting(std::int32_t value) { m_autosave = value; }

  // The run-mode members saved with the game.
  struct SRunModes {
    bool autoModeAllowed = false;
    bool stopByClick = true;
    bool stopByStop = true;
    std::vector<std::string> syncSe;
    std::map<std::string, std::string> autoModeLayer;
    bool skipAllowed = true;
    bool skipUnread = false;
    bool readTracking = true;
    bool hideAllowed = true;
    std::vector<std::string> hideLayers;
    bool rclickAllowed = true;
    std::string rclickFile = "rclick.iet";
    bool pendingRclick = false;
    bool pendingHide = false;
    bool pendingBacklog = false;
  };
  SRunModes& runModes() { return m_runModes; }

 private:
  // (declared in the implementation files)
  struct SImpl;

  // 1. Renderer host (a later issue).
  // 2. Once-per-frame event flags and run-mode flags.
  bool m_eventOnce[2] = {false, false};
  SRunModes m_runModes;
  bool m_autoMode = false;
  bool m_commandSkip = false;
  bool m_controlSkip = false;
  bool m_alreadyReadStatus = false;
  bool m_inRclick = false;
  std::int32_t m_rclickDepth = 0;
  // 3. The tag table.
  CTagTable m_tags;
  // 4. The process-wide input state.
  CInput& m_input;
  // 5. The key configuration.
  std::unique_ptr<CVelmoraKeyConfig> m_keyConfig;
  // 6. The native text field rectangle (a later issue).
  // 7. The variable store.
  CVelmoraVariables m_variables;
  // 8. The backlog (a later issue).
  // 9. The save data.
  std::unique_ptr<CSaveData> m_saveData;
  // 10. Frame time and post-frame tasks.
  std::int64_t m_frameTime = 0;
  std::vector<std::function<void()>> m_postFrameTasks;
  // 11. Random numbers.
  std::mt19937 m_random;
  // 12. Character set of scripts.
  int m_charset = 0;
  // 13. Loaded scripts, label tables, macro files, the read-text record.
  std::map<std::string, std::vector<CScriptBlock>> m_scripts;
  std::map<std::string, std::map<std::string, std::int32_t>> m_labels;
  std::vector<std::string> m_macroFiles;
  ReadTextRecord m_readText;
  // 14. Read tracking is part of the run modes above.
  // 15. Script position and call stack.
  CCaret m_caret;
  std::vector<CCaret> m_callStack;
  std::int32_t m_currentLine = 0;
  // 16. Right-click settings live in the run modes; the autosave setting.
  std::int32_t m_autosave = 0;
  // 17. Message output.
  int m_debugMode = 0;
  int m_debugLevel = 0;
  std::string m_debugText;
  std::int32_t m_runToLine = 0;
  // 18. Message-layer members (a later issue). 19. Root layer (a later issue).
  // 20. The stored handler records.
  CScriptBlock m_handlers[kHandlerSlotCount];
  std::map<std::int32_t, CScriptBlock> m_keyHandlers;
  std::map<std::int32_t, CScriptBlock> m_repeatKeyHandlers;
  std::deque<CScriptBlock> m_deferredHandlers;
  std::int32_t m_screenDirection = 0;
  // 21. Sound (a later issue).
  // 22. Lua hook names.
  std::string m_onEnterFrame;
  std::string m_onClickWaitIn;
  std::string m_onClickWaitOut;
  // 23., 24. Dialog, Lua bridge, HTTP, debug server and process link (later issues).

  // The seam to the window and the shell.
  std::unique_ptr<IEngineHost> m_ownedHost;
  IEngineHost* m_host = nullptr;
};

}  // namespace velmora
