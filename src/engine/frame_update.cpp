// The per-frame update: background work, the run-mode keys, then script blocks one after
// another until a tag makes the engine wait.
#include "engine/velmora.h"
#include "engine/velmora_key_config.h"
#include "input/input.h"

namespace velmora {

namespace {

constexpr int kKeyF5 = 116;

}  // namespace

void CVelmora::update(std::uint32_t frameMs) {
  // Tweens move first, so that the frame's input pass and script see this frame's values.
  if (m_rendererHost) m_rendererHost->updateTweens(frameMs);
  m_frameTime = frameMs;

  std::vector<std::function<void()>> tasks;
  tasks.swap(m_postFrameTasks);
  for (auto& task : tasks) task();

  // The layer input pass (the host skips it while a transition runs).
  if (m_rendererHost) m_rendererHost->inputPass();
  m_soundHost->update();
  // Debug mode 2 collects the message output for the process link.
  m_debugLinkHost->poll(m_debugMode, m_debugText);

  m_eventOnce[0] = false;
  m_eventOnce[1] = false;
  m_soundHost->syncVolumes();
  callLuaHook(kLuaHookEnterFrame);

  if (m_autoMode && roleTriggered(m_runModes.stopByClick ? kRoleAutoStopByClick : kRoleAutoStop)) {
    setAutoMode(false, false);
    return;
  }
  if (m_commandSkip && roleTriggered(kRoleCommandSkipStop)) {
    setCommandSkip(false, false);
    return;
  }
  if (m_controlSkip && !roleHeld(kRoleControlSkip))
    setControlSkip(false, false);
  else if (!m_controlSkip && roleHeld(kRoleControlSkip))
    setControlSkip(true, false);

  for (int steps = 0;; ++steps) {
    if (steps == kMaxStepsPerFrame) {
      // A script that never waits (a jump in a circle) would hold the window for ever; the
      // frame ends here and the script goes on in the next one.
      if (!m_reportedRunaway) {
        m_reportedRunaway = true;
        const auto* blocks = scriptBlocks(m_caret.file);
        const std::int32_t line = blocks != nullptr && m_caret.index >= 0 &&
                                          static_cast<std::size_t>(m_caret.index) < blocks->size()
                                      ? (*blocks)[m_caret.index].line
                                      : 0;
        logMessage(1, "%s(%d): 1フレームの実行数が上限を超えたため、次のフレームで続行します。",
                   m_caret.file.c_str(), line);
      }
      return;
    }
    const EStep next = step();
    if (next == EStep::Return) return;
    if (next == EStep::Leave && m_runToLine == 0) return;
  }
}

CVelmora::EStep CVelmora::step() {
  switch (m_caret.state) {
    case kStateRunning:
      return stepRunning();
    case kStateResetFade:
      if (roleTriggered(kRoleDecide) || isSkipping()) finishResetFade();
      return EStep::Leave;
    case kStateHidden:
      if (roleTriggered(kRoleEndHide)) endHidden();
      return EStep::Leave;
    case kStateBacklog:
      if (roleTriggered(kRoleBacklogClose) ||
          m_backlogHost->step(roleTriggered(kRoleBacklogBack), roleTriggered(kRoleBacklogForward)))
        closeBacklog();
      return EStep::Leave;
    case kStateVideo: {
      if (!m_videoHost->isPlaying()) {
        endTemporaryState();
        return EStep::Leave;
      }
      const std::int32_t skip = m_videoHost->skipSetting();
      if ((skip == 1 && (roleTriggered(kRoleDecide) || isSkipping())) ||
          (skip == 2 && roleTriggered(kRoleRclickOpen))) {
        m_videoHost->stop();
        endTemporaryState();
        m_variables.setInt("s.clickskip", 1);
      }
      return EStep::Leave;
    }
    case kStateHttp:
      if (m_variables.getInt("s.http.cancel") != 0) {
        m_httpHost->cancelRequest();
        endTemporaryState();
      } else if (m_httpHost->pollRequest()) {
        endTemporaryState();
      }
      return EStep::Leave;
    case kStateFinished:
      return EStep::Return;
    case kStateClickWait:
    case kStateStopped:
    case kStateWaitNoInput:
      return stepWaiting();
    default:
      return EStep::Leave;
  }
}

CVelmora::EStep CVelmora::afterTag() const {
  if (m_caret.state == kStateFinished) return EStep::Return;
  return m_caret.state == kStateRunning ? EStep::Continue : EStep::Leave;
}

CVelmora::EStep CVelmora::stepRunning() {
  if (!m_caret.pendingTags.empty()) {
    CScriptBlock block = std::move(m_caret.pendingTags.front());
    m_caret.pendingTags.pop_front();
    executeBlock(block, false);
    return afterTag();
  }

  const std::vector<CScriptBlock>* blocks = scriptBlocks(m_caret.file);
  // A negative index counts as past the end, like an index beyond the last block.
  if (blocks == nullptr || m_caret.index < 0 ||
      static_cast<std::size_t>(m_caret.index) >= blocks->size()) {
    if (returnFromCall()) {
      setState(kStateFinished);
      return EStep::Return;
    }
    return afterTag();
  }

  if (m_runModes.readTracking && (*blocks)[m_caret.index].name != "alreadyread") {
    if (applyReadTracking()) return EStep::Continue;
    blocks = scriptBlocks(m_caret.file);
    if (blocks == nullptr || static_cast<std::size_t>(m_caret.index) >= blocks->size())
      return EStep::Continue;
  }

  // A copy: the tag may reload the scripts it came from.
  CScriptBlock block = (*blocks)[m_caret.index];
  ++m_caret.index;
  executeBlock(block, false);
  return afterTag();
}

CVelmora::EStep CVelmora::stepWaiting() {
  const std::int32_t state = m_caret.state;
  if (state != kStateWaitNoInput) {
    // Key handlers: copies, since a handler may replace the maps while it fires.
    const auto keyHandlers = m_keyHandlers;
    for (const auto& [key, record] : keyHandlers)
      if (m_input.pressed(key) && fireAndMoved(record)) return EStep::Return;
    const auto repeatHandlers = m_repeatKeyHandlers;
    for (const auto& [key, record] : repeatHandlers)
      if (m_input.pressedOrRepeated(key) && fireAndMoved(record)) return EStep::Return;

    const std::int32_t direction = m_host->screenDirection();
    if (direction != m_screenDirection) {
      m_variables.setInt("s.status.screendirection", direction);
      m_variables.setInt("s.status.screendirectionprevious", m_screenDirection);
      m_screenDirection = direction;
      if (fireAndMoved(m_handlers[kHandlerDirectionChange])) return EStep::Continue;
    }

    if (m_inRclick) {
      if (roleTriggered(kRoleRclickLeave) || m_runModes.pendingRclick) {
        m_runModes.pendingRclick = false;
        // Calls made inside the right-click script return first; an empty call stack ends
        // the returns even when the depth says otherwise.
        while (m_rclickDepth > 0 && !returnFromCall()) {
        }
        // When the script has no "leave" label nothing moved; going round again would see the
        // same key and never end the frame.
        return jump(m_runModes.rclickFile, "leave") ? EStep::Leave : EStep::Continue;
      }
    } else if ((m_runModes.rclickAllowed && roleTriggered(kRoleRclickOpen)) ||
               m_runModes.pendingRclick) {
      m_runModes.pendingRclick = false;
      if (m_caret.file != m_runModes.rclickFile && !call(m_runModes.rclickFile, "")) {
        m_inRclick = true;
        m_rclickDepth = 0;
        return EStep::Continue;
      }
      return EStep::Leave;
    }

    if (!m_inRclick &&
        ((m_runModes.hideAllowed && roleTriggered(kRoleHide)) || m_runModes.pendingHide)) {
      m_runModes.pendingHide = false;
      setState(kStateHidden);
      m_textHost->hideMessageLayers();
      for (const std::string& layer : m_runModes.hideLayers) setLayerVisible(layer, false);
      hideGlyph();
      return EStep::Leave;
    }

    if (!m_inRclick && ((m_backlogHost->allowed() && roleTriggered(kRoleBacklogOpen)) ||
                        m_runModes.pendingBacklog)) {
      m_runModes.pendingBacklog = false;
      if (m_backlogHost->hasPages()) openBacklog();
      return EStep::Leave;
    }

    if (roleTriggered(kRoleAutoModeOn)) {
      setAutoMode(true, false);
      return EStep::Leave;
    }
    if (roleTriggered(kRoleCommandSkipOn)) {
      setCommandSkip(true, false);
      return EStep::Leave;
    }

    if (m_debugMode != 0 && m_input.pressed(kKeyF5)) reloadScriptsForDebugging();
  }

  if (state == kStateClickWait) {
    if (roleTriggered(kRoleDecide) || isSkipping()) {
      if (m_textHost->isInTransitionDone()) {
        setState(kStateRunning);
        return EStep::Continue;
      }
      m_textHost->finishInTransitions();
      m_variables.setInt("s.clickskip", 1);
    }
    if (m_textHost->isInTransitionDone()) {
      showGlyph();
      if (m_autoMode && m_caret.deadline == 0)
        setDeadline(m_frameTime + m_variables.getInt("s.automodewait"));
    }
  }

  if (state == kStateStopped) m_runToLine = 0;

  if (m_caret.deadline != 0 && m_caret.deadline < m_frameTime) {
    bool waitingForSound = false;
    if (m_autoMode) {
      for (const std::string& name : m_runModes.syncSe) {
        const std::int32_t channel = m_soundHost->channelHandle(name);
        if (channel >= 0 && m_soundHost->isPlaying(channel)) waitingForSound = true;
      }
    }
    if (!waitingForSound) {
      setState(kStateRunning);
      return EStep::Continue;
    }
  }

  bool ended = false;
  if (m_caret.waitText)
    ended = m_textHost->isInTransitionDone();
  else if (m_caret.waitScenario2)
    ended = m_textHost->isOutTransitionDone();
  else if (m_caret.waitSound)
    ended = !m_soundHost->isPlaying(m_caret.waitSoundChannel);
  else if (m_caret.waitVideo)
    ended = !m_videoHost->isLayerPlaying(m_caret.waitVideoLayer);
  if (ended) {
    setState(kStateRunning);
    return EStep::Continue;
  }
  return EStep::Leave;
}

void CVelmora::endHidden() {
  endTemporaryState();
  m_textHost->showMessageLayers();
  for (const std::string& layer : m_runModes.hideLayers) setLayerVisible(layer, true);
}

void CVelmora::openBacklog() {
  setState(kStateBacklog);
  m_textHost->hideMessageLayers();
  for (const std::string& layer : m_backlogHost->hiddenLayers()) setLayerVisible(layer, false);
  // A backlog that cannot show its page after all ends the state it just entered.
  if (m_backlogHost->open()) {
    closeBacklog();
    return;
  }
  setAutoModeIndicatorVisible(false);
}

void CVelmora::closeBacklog() {
  endTemporaryState();
  m_textHost->showMessageLayers();
  for (const std::string& layer : m_backlogHost->hiddenLayers()) setLayerVisible(layer, true);
  if (m_autoMode) setAutoModeIndicatorVisible(true);
  m_backlogHost->close();
}

void CVelmora::finishResetFade() {
  // FIXME: `reset` does not fade, so only a transition is finished here.
  // Finishing the transition's tween ends the transition, and its completion already leaves
  // the skippable wait; the state is ended here only when that has not happened.
  if (m_rendererHost != nullptr) m_rendererHost->finishTransition();
  if (m_caret.state == kStateResetFade) endTemporaryState();
  m_variables.setInt("s.clickskip", 1);
}

}  // namespace velmora
