// CVelmora: the engine object. It owns every game subsystem, the loaded scripts and the script
// position, and the tag table through which each parsed block is executed.
//
// What lives where:
//   velmora.cpp          construction (with the engine's tag families), boot, random numbers
//   dispatch.cpp         executeBlock: "$" expansion, the trace, required parameters, macros
//   message_output.cpp   logMessage, the message formats about a block, the conversion of
//                        script text to UTF-8
//   script_store.cpp     loadScript, the loaded scripts, debugreload
//   flow_control.cpp     jump, call and return
//   frame_update.cpp     the per-frame update and its execution states
//   run_modes.cpp        states, auto mode, skipping, read tracking, handler records
//   tag_families.h       the engine's tag families, each in its own file:
//     engine_tags.cpp      callnative, debug, debugprint, trophy, vibrate
//     flow_tags.cpp        goto, if, jump, call, return, exit, stop, tag, macros, debugreload, lua
//     run_mode_tags.cpp    wait, @, automode, skip, alreadyread, hide, rclick, exec
//     window_tags.cpp      mouse, caption, statusbar, openbrowser, keyconfig
//     handler_tags.cpp     the set-handler and delete-handler tags
//     var_tags.cpp         var and the system functions that need the engine
//     file_tags.cpp        file
//   presentation.cpp     the engine's side of its subsystem hosts: text, layers, backlog, Lua
//   save_game.cpp        save files of the whole game: saveGame, loadGame and the replay
//   save_tags.cpp        save, load, autosave and reset
//
// The message tags (print and the rest) belong to the text subsystem (src/text).
// The subsystems that build on the engine (drawing, text, backlog, sound, Lua, HTTP, the debug
// links, dialogs, video) are reached through one host interface each; see "Subsystem hosts".
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/number.h"
#include "engine/backlog_host_interface.h"
#include "engine/debug_link_host_interface.h"
#include "engine/dialog_host_interface.h"
#include "engine/engine_host.h"
#include "engine/http_host_interface.h"
#include "engine/lua_host_interface.h"
#include "engine/renderer_host_interface.h"
#include "engine/sound_host_interface.h"
#include "engine/text_host_interface.h"
#include "engine/video_host_interface.h"
#include "files/serializer.h"
#include "script/script_block.h"
#include "tags/tag_table.h"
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

// The Lua hooks: engine members that name the Lua function called at each point, saved with the
// game by their names (luaHookName).
enum ELuaHook : int {
  kLuaHookEnterFrame = 0,
  kLuaHookClickWaitIn,
  kLuaHookClickWaitOut,
  kLuaHookSave,
  kLuaHookLoad,
  kLuaHookCount,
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

class CVelmora {
 public:
  // The script position: file, next block, execution state and the wait record.
  class CCaret : public ISerializable {
   public:
    CCaret() = default;
    CCaret(std::string file, std::int32_t index) : file(std::move(file)), index(index) {}

    // Becomes a new position at (file, index): no wait, no pending tags, state running. Done in
    // place, because a script that loops with jumps does it for every round.
    void resetTo(const std::string& newFile, std::int32_t newIndex);

    std::string file;
    std::int32_t index = 0;

    // Wait record, cleared whenever the state becomes running (inputWait by hideGlyph).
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

    // Field ids of the saved position.
    static constexpr std::uint32_t kFieldState = 1;
    static constexpr std::uint32_t kFieldPreviousState = 2;
    static constexpr std::uint32_t kFieldFile = 3;
    static constexpr std::uint32_t kFieldIndex = 4;
    static constexpr std::uint32_t kFieldDeadline = 5;
    static constexpr std::uint32_t kFieldPendingTags = 6;
    static constexpr std::uint32_t kFieldInputWait = 7;
    static constexpr std::uint32_t kFieldCarriedTag = 8;

    // A timed or text wait is saved as running and a temporary state as the state it
    // interrupted; the deadline is never written.
    void save(CSerializer& serializer) const override;
    void load(CSerializer& serializer) override;
  };

  // The run-mode members, all saved with the game.
  struct SRunModes {
    bool autoModeAllowed = false;
    bool stopByClick = true;
    bool stopByStop = true;
    std::vector<std::string> syncSe;
    // Message layer name -> indicator layer shown while auto mode is on.
    std::map<std::string, std::string> autoModeLayer;
    bool skipAllowed = true;
    bool skipUnread = false;
    bool readTracking = true;
    bool hideAllowed = true;
    std::set<std::string> hideLayers;
    bool rclickAllowed = true;
    std::string rclickFile = "rclick.iet";
    bool pendingRclick = false;
    bool pendingHide = false;
    bool pendingBacklog = false;
  };

  // A script that never waits gives the frame back after this many blocks and goes on in the
  // next frame, so no script can hang the window.
  static constexpr int kMaxStepsPerFrame = 100000;
  // The deepest the call stack (calls, macros, handler tags) may grow. A macro that calls
  // itself without waiting would otherwise take memory without bound; a call beyond this is
  // reported and fails like a call to a missing label.
  static constexpr std::size_t kMaxCallDepth = 10000;

  // Builds every member and registers the tags of every subsystem. `host` is the seam to the
  // window, the shell and the clock; null means a headless host that does nothing.
  explicit CVelmora(CInput& input, IEngineHost* host = nullptr);
  ~CVelmora();
  CVelmora(const CVelmora&) = delete;
  CVelmora& operator=(const CVelmora&) = delete;

  // Runs at start-up, on `reset` and on load. True when the boot script cannot be loaded.
  [[nodiscard]] bool boot();

  // The per-frame entry; `frameMs` is the frame time in milliseconds.
  void update(std::uint32_t frameMs);
  bool finished() const { return m_caret.state == kStateFinished; }
  // The window is being destroyed: unless the engine finished, the autosave when it is enabled,
  // then the global and system data.
  void onWindowClosed();
  // 0 close, 1 maximise or Alt+Enter, 2 minimise. True when a handler took the button over.
  bool windowButton(int code);

  CVelmoraVariables& variables() { return m_variables; }
  CTagTable& tags() { return m_tags; }
  CSaveData& saveData() { return *m_saveData; }
  CInput& input() { return m_input; }
  CVelmoraKeyConfig& keyConfig() { return *m_keyConfig; }
  IEngineHost& host() { return *m_host; }

  // --- Subsystem hosts ------------------------------------------------------------------------
  // The shell attaches each host after building the engine and before boot, and detaches it
  // (null) before destroying it. Without a drawing side (engine tests) nothing is drawn; every
  // other kind of host falls back to a null host of the engine's own, which does what a game
  // without that subsystem sees: text is always fully shown, nothing plays, no request is
  // pending, no hook is called.

  // The drawing side (layers, tweens, transitions, the renderer).
  void attachRendererHost(IRendererHost* rendererHost) { m_rendererHost = rendererHost; }
  IRendererHost* rendererHost() const { return m_rendererHost; }
  void attachTextHost(ITextHost* textHost) { m_textHost = orNull(textHost, m_nullHosts.text); }
  void attachBacklogHost(IBacklogHost* backlogHost) {
    m_backlogHost = orNull(backlogHost, m_nullHosts.backlog);
  }
  void attachSoundHost(ISoundHost* soundHost) {
    m_soundHost = orNull(soundHost, m_nullHosts.sound);
  }
  void attachLuaHost(ILuaHost* luaHost) { m_luaHost = orNull(luaHost, m_nullHosts.lua); }
  void attachHttpHost(IHttpHost* httpHost) { m_httpHost = orNull(httpHost, m_nullHosts.http); }
  void attachDebugLinkHost(IDebugLinkHost* debugLinkHost) {
    m_debugLinkHost = orNull(debugLinkHost, m_nullHosts.debugLink);
  }
  void attachDialogHost(IDialogHost* dialogHost) {
    m_dialogHost = orNull(dialogHost, m_nullHosts.dialog);
  }
  void attachVideoHost(IVideoHost* videoHost) {
    m_videoHost = orNull(videoHost, m_nullHosts.video);
  }
  ITextHost& textHost() { return *m_textHost; }
  IBacklogHost& backlogHost() { return *m_backlogHost; }
  ISoundHost& soundHost() { return *m_soundHost; }
  ILuaHost& luaHost() { return *m_luaHost; }
  IHttpHost& httpHost() { return *m_httpHost; }
  IDebugLinkHost& debugLinkHost() { return *m_debugLinkHost; }
  IDialogHost& dialogHost() { return *m_dialogHost; }
  IVideoHost& videoHost() { return *m_videoHost; }

  // --- Save and load --------------------------------------------------------------------------
  // save_game.cpp: the save file ('S') and the `save`, `load`, `autosave` and `reset` tags.

  static constexpr const char* kAutosaveFileName = "autosave.dat";
  // Writes the whole game as `fileName` in the save directory (the backlog only when
  // `withBacklog`). True when the file could not be written; the old file is then kept.
  bool saveGame(const std::string& fileName, bool withBacklog);
  // Reads a file of the save directory: global or system data are applied, a save file restores
  // the whole game. True on success; on failure the message names the file and nothing changed.
  bool loadGame(const std::string& fileName);
  // The block of a save file for the current game, and the loading of one (envelope included);
  // `fileName` only names the file in messages and for the Lua hook.
  CMemory buildGameData(bool withBacklog);
  bool loadGameBytes(const CMemory& bytes, const std::string& fileName);

  // --- Dispatch and messages -------------------------------------------------------------------

  // Expands "$" parameters, traces, and calls the handler or the macro. The block must stay
  // valid while its handler runs: callers whose block lives in a container the handler may
  // change pass a copy.
  void executeBlock(const CScriptBlock& block, bool replay);

  // Message output with its level; the text is formatted like printf. Texts passed with %s may
  // be script text in the script's character set: they are converted to UTF-8 for output.
  void logMessage(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // The two message formats about a block, with the current file and the block's line: the
  // tag error "%s(%d): [%s] text" with the tag name, at level 1 unless `level` says otherwise,
  // and "%s(%d): text" for messages that name no tag.
  void logTagError(const CScriptBlock& block, const char* text, int level = 1);
  // A tag error that quotes parameters after the tag name, in the order given:
  // "%s(%d): [lyc file=\"a.png\"] text".
  void logTagError(const CScriptBlock& block, std::initializer_list<const char*> quotedKeys,
                   const char* text, int level = 1);
  void logBlockMessage(const CScriptBlock& block, const char* text, int level = 1);
  // Whether a message of this level reaches the output (debug mode on, level within the debug
  // level), for callers that would otherwise build a costly text for nothing.
  bool messageShown(int level) const { return m_debugMode != 0 && level <= m_debugLevel; }
  int debugMode() const { return m_debugMode; }
  int debugLevel() const { return m_debugLevel; }
  void setDebugMode(int mode) { m_debugMode = mode; }
  void setDebugLevel(int level) { m_debugLevel = level; }
  // The text collected for the debug link in debug mode 2.
  std::string& debugText() { return m_debugText; }
  // The debugger's run-to-line request (0: none).
  std::int32_t runToLine() const { return m_runToLine; }
  void setRunToLine(std::int32_t line) { m_runToLine = line; }

  std::string scriptFileName() const { return m_caret.file; }
  // The line of the block being executed.
  std::int32_t currentLine() const { return m_currentLine; }
  // The next MT19937 output modulo 65536.
  std::uint32_t drawRandom();
  void seedRandom(std::uint32_t seed) { m_random.seed(seed); }
  // The generator itself, for subsystems that shuffle with it (the reveal order of text).
  std::mt19937& randomGenerator() { return m_random; }
  // 2 for UTF-8 scripts, 0 for Shift_JIS.
  int charset() const { return m_charset; }

  // --- Scripts and flow control -----------------------------------------------------------------

  // On success (false) `name` holds the name the script is stored under.
  [[nodiscard]] bool loadScript(std::string& name);
  [[nodiscard]] bool jump(const std::string& file, const std::string& label);
  // True when the place is missing or the call stack is full (reported at level 1).
  [[nodiscard]] bool call(const std::string& file, const std::string& label);
  // True when the call stack is empty.
  bool returnFromCall();
  // The blocks of a loaded script, or null.
  const std::vector<CScriptBlock>* scriptBlocks(const std::string& file) const;
  // Deletes every loaded script, then reloads the files of the call stack and the position.
  void reloadScripts();
  // Forgets which script files were found missing, so the next load looks for them again.
  void forgetMissingScripts() { m_missingScripts.clear(); }
  // `debugreload`: reloadScripts, then tells the developer in a message box.
  void reloadScriptsForDebugging();
  // The macro files in the order they are searched; macroadd appends a name not yet listed and
  // macrodel removes one.
  const std::vector<std::string>& macroFiles() const { return m_macroFiles; }
  void addMacroFile(const std::string& file);
  void removeMacroFile(const std::string& file);
  CCaret& caret() { return m_caret; }
  const CCaret& caret() const { return m_caret; }
  std::vector<CCaret>& callStack() { return m_callStack; }

  // --- Execution state ------------------------------------------------------------------------

  std::int32_t state() const { return m_caret.state; }
  void setState(std::int32_t code);
  void restorePreviousState();
  void endTemporaryState();
  std::int64_t frameTime() const { return m_frameTime; }
  // Sets the position's deadline to `time`. A deadline is "set" when non-zero, so a computed
  // time of exactly 0 is moved one millisecond earlier to keep the wait finite.
  void setDeadline(std::int64_t time);
  // Runs `task` at the start of the next update, before anything else. A text field's enter
  // handler releases the field this way, after the field's own code that called it has returned.
  void addPostFrameTask(std::function<void()> task) { m_postFrameTasks.push_back(std::move(task)); }

  // --- Event handlers -------------------------------------------------------------------------

  // True when the record is empty or its place cannot be found.
  bool fireHandler(const CScriptBlock& record);
  // Kind 0 or 1; a once-per-frame event of a kind already posted this frame is dropped.
  void postEvent(int kind, bool oncePerFrame, const CScriptBlock& record);
  CScriptBlock& handlerSlot(EHandlerSlot slot) { return m_handlers[slot]; }
  std::map<std::int32_t, CScriptBlock>& keyHandlers(bool repeat) {
    return repeat ? m_repeatKeyHandlers : m_keyHandlers;
  }
  // Sound-finish records by sound-effect channel name ("" for the music player).
  std::map<std::string, CScriptBlock>& soundFinishHandlers() { return m_soundFinishHandlers; }

  // --- Run modes ------------------------------------------------------------------------------

  void setAutoMode(bool on, bool force);
  void setCommandSkip(bool on, bool force);
  void setControlSkip(bool on, bool force);
  bool isSkipping() const;
  bool autoMode() const { return m_autoMode; }
  bool commandSkip() const { return m_commandSkip; }
  bool controlSkip() const { return m_controlSkip; }
  bool inRclick() const { return m_inRclick; }
  std::int32_t rclickDepth() const { return m_rclickDepth; }
  SRunModes& runModes() { return m_runModes; }
  std::int32_t autosaveSetting() const { return m_autosave; }
  void setAutosaveSetting(std::int32_t value) { m_autosave = value; }

  // --- Calls on the hosts ----------------------------------------------------------------------
  // What the tags and the frame update ask of the hosts, with what the engine adds: the skip
  // state, the wait record, a missing drawing side, the message output.

  // The current message layer starts showing its new characters: with its "in" transitions, or
  // at once while skipping unless `evenWhileSkipping`.
  void revealNewText(bool evenWhileSkipping = false);
  // The click-wait glyph; a click wait made by `wait` with `input` 1 shows none, and hiding the
  // glyph ends that condition.
  void showGlyph();
  void hideGlyph();
  std::string currentMessageLayerName() const { return m_textHost->currentLayerName(); }
  // Shows or hides a layer of the layer tree (nothing without a drawing side).
  void setLayerVisible(const std::string& layerName, bool visible);
  // Channel handle of a sound-effect channel name, -1 when unknown.
  std::int32_t soundChannelNumber(const std::string& name) {
    return m_soundHost->channelHandle(name);
  }
  // The Lua hook points. True when the tag filter took the block; a failing filter is reported
  // and the block runs.
  bool luaTagFilter(const CScriptBlock& block);
  // Calls the function a hook names (nothing for an empty name), with `parameters` as a table
  // when there are any; a failing function is reported with the hook's name and its hook is
  // cleared.
  void callLuaHook(ELuaHook hook, const CScriptParameters& parameters = CScriptParameters());
  // The function name a hook holds ("" for none).
  const std::string& luaHook(ELuaHook hook) const { return m_luaHooks[hook]; }
  // Names the function of a hook. A hook name comes back from save files, which players share,
  // so only the empty name and dotted identifiers ("table.function") are taken: true, and the
  // hook unchanged, for anything else.
  [[nodiscard]] bool setLuaHook(ELuaHook hook, const std::string& functionName);
  // "onEnterFrame", "onClickWaitIn", "onClickWaitOut", "onSave", "onLoad".
  static const char* luaHookName(ELuaHook hook);

 private:
  // What the frame loop does after one step.
  enum class EStep { Continue, Leave, Return };

  void setBootVariables();
  void logParserMessages(const std::string& file, const std::vector<std::string>& messages);
  void traceBlock(const CScriptBlock& written, const CScriptBlock& expanded);
  bool callMacro(const CScriptBlock& block);
  // True, after reporting it, when the call stack cannot take another entry.
  bool callStackFull();
  // One pass of the frame loop, dispatched on the state.
  EStep step();
  EStep stepRunning();
  EStep afterTag() const;
  // The waiting states 1, 3 and 4.
  EStep stepWaiting();
  // Entering and ending the temporary states the way their own keys do.
  void openBacklog();
  void endHidden();
  void closeBacklog();
  // The auto-mode indicator layer of the current message layer, if it has one.
  void setAutoModeIndicatorVisible(bool visible);
  void finishResetFade();
  // Applies read tracking to the block about to run; true when a handler moved the position.
  bool applyReadTracking();
  bool roleTriggered(int role);
  bool roleHeld(int role);
  // Fires a record and tells whether it moved the script position.
  bool fireAndMoved(const CScriptBlock& record);
  void saveAutosave(bool withBacklog);
  // Loading a save file's block after the envelope; false when it does not decode.
  bool applyGameBlock(const CMemory& block, const std::string& fileName);
  // Moves each call-stack entry whose carried record no longer matches its block to the block
  // of the file equal to it, with the repair messages.
  void repairCallStack();

  // The null hosts stand in for every subsystem the shell has not attached.
  struct SNullHosts {
    CNullTextHost text;
    CNullBacklogHost backlog;
    CNullSoundHost sound;
    CNullLuaHost lua;
    CNullHttpHost http;
    CNullDebugLinkHost debugLink;
    CNullDialogHost dialog;
    CNullVideoHost video;
  };
  template <typename Host, typename NullHost>
  static Host* orNull(Host* host, NullHost& nullHost) {
    return host != nullptr ? host : &nullHost;
  }

  // The subsystem hosts; all but the null ones are owned by the shell.
  SNullHosts m_nullHosts;
  IRendererHost* m_rendererHost = nullptr;
  ITextHost* m_textHost = &m_nullHosts.text;
  IBacklogHost* m_backlogHost = &m_nullHosts.backlog;
  ISoundHost* m_soundHost = &m_nullHosts.sound;
  ILuaHost* m_luaHost = &m_nullHosts.lua;
  IHttpHost* m_httpHost = &m_nullHosts.http;
  IDebugLinkHost* m_debugLinkHost = &m_nullHosts.debugLink;
  IDialogHost* m_dialogHost = &m_nullHosts.dialog;
  IVideoHost* m_videoHost = &m_nullHosts.video;
  // Once-per-frame event flags and the run-mode flags; the already-read status is mirrored in
  // s.status.alreadyread.
  bool m_eventOnce[2] = {false, false};
  SRunModes m_runModes;
  bool m_autoMode = false;
  bool m_commandSkip = false;
  bool m_controlSkip = false;
  bool m_alreadyReadStatus = false;
  bool m_inRclick = false;
  std::int32_t m_rclickDepth = 0;
  CTagTable m_tags;
  // The process-wide input state and the key roles read from it.
  CInput& m_input;
  std::unique_ptr<CVelmoraKeyConfig> m_keyConfig;
  CVelmoraVariables m_variables;
  std::unique_ptr<CSaveData> m_saveData;
  std::int64_t m_frameTime = 0;
  std::vector<std::function<void()>> m_postFrameTasks;
  std::mt19937 m_random;
  // Character set of scripts.
  int m_charset = 0;
  // Loaded scripts, label tables and macro files (the read-text record is in the save data).
  std::map<std::string, std::vector<CScriptBlock>> m_scripts;
  std::map<std::string, std::map<std::string, std::int32_t>> m_labels;
  // Names that could not be loaded. A macro is looked for in every macro file, and a text line
  // or unknown tag under many missing macro files would otherwise search the disk for each of
  // them again every time.
  std::unordered_set<std::string> m_missingScripts;
  std::vector<std::string> m_macroFiles;
  // The same names, so that macroadd finds a name already in the list without walking it.
  std::unordered_set<std::string> m_macroFileSet;
  // Script position and call stack.
  CCaret m_caret;
  std::vector<CCaret> m_callStack;
  std::int32_t m_currentLine = 0;
  // The right-click settings live in the run modes.
  std::int32_t m_autosave = 0;
  // Message output.
  int m_debugMode = 0;
  int m_debugLevel = 0;
  std::string m_debugText;
  std::int32_t m_runToLine = 0;
  bool m_reportedRunaway = false;
  // The stored handler records.
  CScriptBlock m_handlers[kHandlerSlotCount];
  std::map<std::int32_t, CScriptBlock> m_keyHandlers;
  std::map<std::int32_t, CScriptBlock> m_repeatKeyHandlers;
  std::map<std::string, CScriptBlock> m_soundFinishHandlers;
  std::deque<CScriptBlock> m_deferredHandlers;
  std::int32_t m_screenDirection = 0;
  // Lua hook names, by ELuaHook.
  std::string m_luaHooks[kLuaHookCount];

  // The seam to the window and the shell.
  std::unique_ptr<IEngineHost> m_ownedHost;
  IEngineHost* m_host = nullptr;
};

}  // namespace velmora
