// The tags of waiting and of the run modes: wait, @, automode, skip, alreadyread, hide, rclick
// and exec. A switch of these tags is on unless its text is "0", and an absent one is on.
#include <string>
#include <vector>

#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

// Only one kind of wait is set up, chosen in this order: se, video, scenario 1, scenario 2, then
// time. A block with both se and video therefore waits only for the sound. With input 2 and
// skipping on, the tag changes nothing at all.
void waitTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const std::int32_t input = paramInt(block, "input");
  if (input == 2 && engine.isSkipping()) return;
  const std::int32_t scenario = paramInt(block, "scenario");
  CVelmora::CCaret& caret = engine.caret();
  if (block.has("se")) {
    caret.waitSound = true;
    caret.waitSoundChannel = engine.soundChannelNumber(paramText(block, "se"));
  } else if (block.has("video")) {
    caret.waitVideo = true;
    caret.waitVideoLayer = paramText(block, "video");
  } else if (scenario == 1) {
    caret.waitText = true;
    // Passing true reveals the new text even while skipping, because revealNewText reveals when
    // its argument is true or when not skipping.
    engine.revealNewText(true);
  } else if (scenario == 2) {
    caret.waitScenario2 = true;
  } else {
    // A wait without a time still stores a deadline computed from the frame time, but only a wait
    // given an explicit time reveals the pending text.
    engine.setDeadline(engine.frameTime() + paramInt(block, "time"));
    if (block.has("time")) engine.revealNewText();
  }
  // With input 1, the caret's inputWait makes showGlyph show nothing until hideGlyph clears it.
  // inputWait is set after setState, so the click-wait-in Lua hook that setState calls runs before
  // it is set.
  if (input == 1) {
    engine.setState(kStateClickWait);
    engine.caret().inputWait = true;
  } else {
    engine.setState(kStateWaitNoInput);
  }
}

// Unlike wait with input 1, inputWait is left as it is, so the glyph may be shown during this
// click wait.
void clickWaitTag(CVelmora& engine, const CScriptBlock&, bool /*replay*/) {
  engine.revealNewText();
  engine.setState(kStateClickWait);
}

// The indicator layer is stored per message layer, under the name of the one current now. A tag
// without layer removes that layer's entry, so setAutoModeIndicatorVisible then finds nothing to
// show or hide for it.
void autoModeTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  CVelmora::SRunModes& modes = engine.runModes();
  const std::string layer = engine.currentMessageLayerName();
  if (block.has("layer"))
    modes.autoModeLayer[layer] = paramText(block, "layer");
  else
    modes.autoModeLayer.erase(layer);
  // Only the switches present in the block change; the others keep their earlier values.
  if (block.has("stopbyclick")) modes.stopByClick = paramBool(block, "stopbyclick", true);
  if (block.has("stopbystop")) modes.stopByStop = paramBool(block, "stopbystop", true);
  if (block.has("syncse")) {
    modes.syncSe.clear();
    // syncse replaces the whole list, and empty items are dropped.
    for (std::string& name : paramList(block, "syncse"))
      if (!name.empty()) modes.syncSe.push_back(std::move(name));
  }
  if (block.has("allow")) {
    modes.autoModeAllowed = paramBool(block, "allow", true);
    // Turning auto mode off is never refused, so a disallowing tag always stops a running auto
    // mode.
    if (!modes.autoModeAllowed) engine.setAutoMode(false, false);
  }
}

void skipTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  CVelmora::SRunModes& modes = engine.runModes();
  // allow is read on every skip tag, so a skip tag without allow allows skipping again.
  // Disallowing stops both kinds of skip. isSkipping also checks skipAllowed, so a run to a line
  // no longer counts as skipping either.
  modes.skipAllowed = paramBool(block, "allow", true);
  if (!modes.skipAllowed) {
    engine.setCommandSkip(false, false);
    engine.setControlSkip(false, false);
  }
  if (block.has("unread")) modes.skipUnread = paramBool(block, "unread", true);
}

void alreadyReadTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  // A tag without mode turns read tracking on.
  engine.runModes().readTracking = paramBool(block, "mode", true);
}

void hideTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  CVelmora::SRunModes& modes = engine.runModes();
  // As with skip, a hide tag without allow allows hiding again. window replaces the whole set of
  // layers, and empty names are dropped.
  modes.hideAllowed = paramBool(block, "allow", true);
  if (block.has("window")) {
    modes.hideLayers.clear();
    for (std::string& name : paramList(block, "window"))
      if (!name.empty()) modes.hideLayers.insert(std::move(name));
  }
}

void rclickTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  CVelmora::SRunModes& modes = engine.runModes();
  modes.rclickAllowed = paramBool(block, "allow", true);
  // Without file, the right-click script named earlier stays.
  if (block.has("file")) modes.rclickFile = paramText(block, "file");
}

void execTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  CVelmora::SRunModes& modes = engine.runModes();
  const std::string command = paramText(block, "command");
  bool* request = nullptr;
  if (command == "rclick")
    request = &modes.pendingRclick;
  else if (command == "hide")
    request = &modes.pendingHide;
  else if (command == "backlog")
    request = &modes.pendingBacklog;
  // For example, exec command=hide sets pendingHide, enters the no-input wait, and sets a deadline
  // equal to the current frame time.
  if (request != nullptr) {
    // The request waits for the next waiting state other than this one.
    *request = true;
    engine.setState(kStateWaitNoInput);
    engine.setDeadline(engine.frameTime());
  } else if (command == "automode") {
    // The forced calls ignore the allow switches of automode and skip. automode only turns auto
    // mode on, while skip toggles command skip.
    engine.setAutoMode(true, true);
  } else if (command == "skip") {
    engine.setCommandSkip(!engine.commandSkip(), true);
  } else if (command == "fullscreen") {
    engine.host().toggleFullScreen();
  } else if (command == "minimize") {
    engine.host().toggleMinimized();
  }
}

}  // namespace

// Returns whatever tags.add reports for this family.
bool addRunModeTags(CTagTable& tags) {
  const std::vector<STagDeclaration> family = {
      {"wait", waitTag},
      {"@", clickWaitTag},
      {"automode", autoModeTag},
      {"skip", skipTag},
      {"alreadyread", alreadyReadTag},
      {"hide", hideTag},
      {"rclick", rclickTag},
      {"exec", execTag},
  };
  return tags.add("engine/run_mode_tags", family);
}

}  // namespace velmora
