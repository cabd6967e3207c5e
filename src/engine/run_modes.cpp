// Execution states, handler records and the run modes (auto mode, command and control skip,
// read tracking).
#include <tuple>

#include "engine/save_data.h"
#include "engine/velmora.h"
#include "engine/velmora_key_config.h"
#include "input/input.h"
#include "tags/tag_parameters.h"

namespace velmora {

namespace {

// What identifies where the script goes next: a handler "moved the position" when any of it
// changed.
using PositionMark = std::tuple<std::string, std::int32_t, std::size_t, std::size_t>;

// Any change in file, index, call stack depth or number of queued tags makes the mark differ.
PositionMark markOf(const CVelmora::CCaret& caret, std::size_t stackDepth) {
  return {caret.file, caret.index, stackDepth, caret.pendingTags.size()};
}

}  // namespace

// --- Execution state ------------------------------------------------------------------------

void CVelmora::setState(std::int32_t code) {
  // While loading, no state change is taken, and previousState is left untouched too.
  if (m_caret.state == kStateLoading) return;
  const std::int32_t old = m_caret.state;
  // Only one level is remembered. After Running, Hidden, Backlog, restoring gives Hidden, not
  // Running.
  m_caret.previousState = old;
  m_caret.state = code;

  // Entering the running state clears every wait kind and the deadline. Through hideGlyph it also
  // clears inputWait.
  if (code == kStateRunning) {
    m_caret.deadline = 0;
    m_caret.waitText = false;
    m_caret.waitScenario2 = false;
    m_caret.waitSound = false;
    m_caret.waitVideo = false;
    hideGlyph();
  }
  // With autosave mode 2, a click wait or stop reached while not skipping writes the autosave
  // without the backlog before the system data.
  if ((code == kStateClickWait || code == kStateStopped) && !isSkipping()) {
    if (m_autosave == 2) saveAutosave(false);
    m_saveData->saveSystem(false);
  }
  if (code == kStateFinished) m_saveData->saveSystem(true);

  // The click-wait-out hook runs only on a direct change from click wait to running.
  if (code == kStateHidden)
    fireHandler(m_handlers[kHandlerHideIn]);
  else if (code == kStateBacklog)
    fireHandler(m_handlers[kHandlerBacklogIn]);
  else if (code == kStateClickWait)
    callLuaHook(kLuaHookClickWaitIn);
  else if (old == kStateClickWait && code == kStateRunning)
    callLuaHook(kLuaHookClickWaitOut);
}

void CVelmora::restorePreviousState() {
  // Sets the state directly: no handler, hook, save or loading check runs.
  m_caret.state = m_caret.previousState;
}

void CVelmora::endTemporaryState() {
  const std::int32_t ended = m_caret.state;
  restorePreviousState();
  std::deque<CScriptBlock> deferred;
  // The queue is swapped out first, so records deferred while these handlers run wait for the next
  // temporary state's end instead of growing this loop. Deferred records fire before the
  // out-handler.
  deferred.swap(m_deferredHandlers);
  for (const CScriptBlock& record : deferred) fireHandler(record);
  if (ended == kStateHidden)
    fireHandler(m_handlers[kHandlerHideOut]);
  else if (ended == kStateBacklog)
    fireHandler(m_handlers[kHandlerBacklogOut]);
}

void CVelmora::setDeadline(std::int64_t time) {
  // 0 is what setState (entering running) and setAutoMode store to clear the deadline, so a
  // requested time of 0 is stored as -1 instead.
  m_caret.deadline = time == 0 ? -1 : time;
}

// --- Handler records ------------------------------------------------------------------------

bool CVelmora::fireHandler(const CScriptBlock& record) {
  // true means that no new position was installed; an empty record is treated that way.
  if (record.name.empty()) return true;
  const bool hasPlace = record.has("file") || record.has("label");
  if (hasPlace) {
    const bool asCall = paramBool(record, "call", false);
    const std::string file = record.get("file");
    const std::string label = record.get("label");
    // When the jump or call returns true, the handler tag is not queued and the record counts as
    // not moved.
    if (asCall ? call(file, label) : jump(file, label)) return true;
  }
  if (record.has("handler")) {
    if (!hasPlace) {
      // When the call stack is full, nothing runs and the record counts as not moved.
      if (callStackFull()) return true;
      // The handler tag runs from an empty position and returns to the interrupted one. The
      // return that ends it pops a local variable frame, so one is pushed here as well;
      // otherwise it would take away the frame of a macro that was interrupted.
      m_callStack.push_back(m_caret);
      m_caret = CCaret();
      m_variables.pushLocalFrame();
    }
    // With a place, the handler tag is queued at the position just jumped or called to.
    m_caret.pendingTags.emplace_back(record.get("handler"), record.parameters, record.line);
  }
  return false;
}

bool CVelmora::fireAndMoved(const CScriptBlock& record) {
  // A record that jumped, called or queued its handler tag installed a new position, even when
  // that position happens to equal the old one.
  if (fireHandler(record)) return false;
  return record.has("file") || record.has("label") || record.has("handler");
}

void CVelmora::postEvent(int kind, bool oncePerFrame, const CScriptBlock& record) {
  // Kinds 0 and 1 mark themselves on every post, and oncePerFrame drops any later post of that
  // kind while the mark is set.
  if (kind == 0 || kind == 1) {
    if (oncePerFrame && m_eventOnce[kind]) return;
    m_eventOnce[kind] = true;
  }
  const std::int32_t state = m_caret.state;
  // In the four states here the record fires now. In any other state, such as hidden or backlog,
  // it waits for endTemporaryState.
  if (state == kStateRunning || state == kStateClickWait || state == kStateStopped ||
      state == kStateWaitNoInput)
    fireHandler(record);
  else
    m_deferredHandlers.push_back(record);
}

// --- Run modes ------------------------------------------------------------------------------

void CVelmora::setAutoMode(bool on, bool force) {
  // An unchanged mode fires no handler. Only turning on, unforced, is held back by automode allow.
  if (m_autoMode == on) return;
  if (on && !force && !m_runModes.autoModeAllowed) return;
  m_autoMode = on;
  setAutoModeIndicatorVisible(on);
  m_variables.setInt("s.status.automode", on ? 1 : 0);
  // Leaving auto mode in a click wait clears the deadline, so the wait goes back to waiting for a
  // click.
  if (!on && m_caret.state == kStateClickWait) m_caret.deadline = 0;
  fireHandler(m_handlers[on ? kHandlerAutoModeIn : kHandlerAutoModeOut]);
}

void CVelmora::setCommandSkip(bool on, bool force) {
  if (m_commandSkip == on) return;
  if (on && !force && !m_runModes.skipAllowed) return;
  m_commandSkip = on;
  m_variables.setInt("s.status.commandskip", on ? 1 : 0);
  fireHandler(m_handlers[on ? kHandlerCommandSkipIn : kHandlerCommandSkipOut]);
}

void CVelmora::setControlSkip(bool on, bool force) {
  if (m_controlSkip == on) return;
  if (on && !force && !m_runModes.skipAllowed) return;
  m_controlSkip = on;
  m_variables.setInt("s.status.controlskip", on ? 1 : 0);
  fireHandler(m_handlers[on ? kHandlerControlSkipIn : kHandlerControlSkipOut]);
}

void CVelmora::setAutoModeIndicatorVisible(bool visible) {
  // Only the indicator of the current message layer is shown or hidden.
  auto indicator = m_runModes.autoModeLayer.find(m_textHost->currentLayerName());
  if (indicator != m_runModes.autoModeLayer.end()) setLayerVisible(indicator->second, visible);
}

bool CVelmora::isSkipping() const {
  // skipAllowed gates all three sources of skipping, including a run to a line.
  return m_runModes.skipAllowed && (m_commandSkip || m_controlSkip || m_runToLine != 0);
}

bool CVelmora::applyReadTracking() {
  // Control skip is never stopped here; only command skip is stopped by unread text.
  if (!m_saveData->isRead(m_caret.file, m_caret.index)) {
    if (!m_runModes.skipUnread && m_commandSkip) {
      // The command-skip-out handler may move the position; the frame loop then starts over
      // from wherever it went.
      const PositionMark before = markOf(m_caret, m_callStack.size());
      setCommandSkip(false, false);
      // When the handler moved the position, the block is left unmarked, and true tells the caller
      // to start the frame over.
      if (markOf(m_caret, m_callStack.size()) != before) return true;
    }
    m_saveData->markRead(m_caret.file, m_caret.index);
    // The status variable is written only when it changes. For example, the first visit to a block
    // sets it to 0, and a later visit to a read block sets it to 1.
    if (m_alreadyReadStatus) {
      m_variables.setInt("s.status.alreadyread", 0);
      m_alreadyReadStatus = false;
    }
  } else if (!m_alreadyReadStatus) {
    m_variables.setInt("s.status.alreadyread", 1);
    m_alreadyReadStatus = true;
  }
  return false;
}

bool CVelmora::roleTriggered(int role) {
  return m_keyConfig->triggered(role);
}

bool CVelmora::roleHeld(int role) {
  return m_keyConfig->held(role);
}

// --- Window ---------------------------------------------------------------------------------

void CVelmora::saveAutosave(bool withBacklog) {
  (void)saveGame(kAutosaveFileName, withBacklog);
}

void CVelmora::onWindowClosed() {
  // The finished state already forced the system save in setState, so nothing is written again.
  if (m_caret.state == kStateFinished) return;
  if (m_autosave == 1 || m_autosave == 2) saveAutosave(true);
  m_saveData->saveSystem(true);
}

bool CVelmora::windowButton(int code) {
  // The record is copied before the state-ending calls below, which fire handlers of their own.
  // The record fired is the one present when the button arrived.
  const CScriptBlock record = m_handlers[kHandlerWindowButton];
  if (record.name.empty()) return false;
  // First ends whatever temporary state is on screen, each in its own way.
  switch (m_caret.state) {
    case kStateResetFade:
      finishResetFade();
      break;
    case kStateHidden:
      endHidden();
      break;
    case kStateBacklog:
      closeBacklog();
      break;
    case kStateVideo:
      m_videoHost->stop();
      endTemporaryState();
      break;
    case kStateHttp:
      m_httpHost->cancelRequest();
      endTemporaryState();
      break;
    case kStateDialog:
      m_dialogHost->closeDialog();
      endTemporaryState();
      break;
    default:
      break;
  }
  // Stored before the handler fires, so the handler can read which button it was.
  m_variables.setInt("s.status.windowbutton", code);
  return fireAndMoved(record);
}

}  // namespace velmora
