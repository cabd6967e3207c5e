// The tags of waiting and of the run modes: wait, @, automode, skip, alreadyread, hide, rclick,
// exec, mouse, caption, statusbar, openbrowser and keyconfig.
#include <cctype>

#include "engine/output_text.h"
#include "engine/velmora.h"
#include "engine/velmora_key_config.h"
#include "input/input.h"

namespace velmora {

namespace {

std::vector<std::string> splitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    pieces.push_back(text.substr(start, end - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return pieces;
}

// Only web and mail addresses are handed to the system: any other scheme (file:, a program's
// own scheme) could start something on the player's machine.
bool isOpenableAddress(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
         lower.rfind("mailto:", 0) == 0;
}

}  // namespace

void registerRunModeTags(CTagTable& tags) {
  tags.add("wait", [](CVelmora& engine, const CScriptBlock& block, bool) {
    const std::int32_t input = CVelmora::paramInt(block, "input", 0);
    if (input == 2 && engine.isSkipping()) return;
    const std::int32_t scenario = CVelmora::paramInt(block, "scenario", 0);
    CVelmora::CCaret& caret = engine.caret();
    if (block.has("se")) {
      caret.waitSound = true;
      caret.waitSoundChannel = engine.soundChannelNumber(block.get("se"));
    } else if (block.has("video")) {
      caret.waitVideo = true;
      caret.waitVideoLayer = block.get("video");
    } else if (scenario == 1) {
      caret.waitText = true;
      engine.revealNewText(true);
    } else if (scenario == 2) {
      caret.waitScenario2 = true;
    } else {
      engine.setDeadline(engine.frameTime() + CVelmora::paramInt(block, "time", 0));
      if (block.has("time")) engine.revealNewText();
    }
    if (input == 1) {
      engine.setState(kStateClickWait);
      engine.caret().inputWait = true;
    } else {
      engine.setState(kStateWaitNoInput);
    }
  });

  tags.add("@", [](CVelmora& engine, const CScriptBlock&, bool) {
    engine.revealNewText();
    engine.setState(kStateClickWait);
  });

  tags.add("automode", [](CVelmora& engine, const CScriptBlock& block, bool) {
    auto& modes = engine.m_runModes;
    const std::string layer = engine.currentMessageLayerName();
    if (block.has("layer"))
      modes.autoModeLayer[layer] = block.get("layer");
    else
      modes.autoModeLayer.erase(layer);
    if (block.has("stopbyclick")) modes.stopByClick = CVelmora::paramBool(block, "stopbyclick");
    if (block.has("stopbystop")) modes.stopByStop = CVelmora::paramBool(block, "stopbystop");
    if (block.has("syncse")) {
      modes.syncSe.clear();
      for (std::string& name : splitAtCommas(block.get("syncse")))
        if (!name.empty()) modes.syncSe.push_back(std::move(name));
    }
    if (block.has("allow")) {
      modes.autoModeAllowed = CVelmora::paramBool(block, "allow");
      if (!modes.autoModeAllowed) engine.setAutoMode(false, false);
    }
  });

  tags.add("skip", [](CVelmora& engine, const CScriptBlock& block, bool) {
    auto& modes = engine.m_runModes;
    modes.skipAllowed = CVelmora::paramBool(block, "allow");
    if (!modes.skipAllowed) {
      engine.setCommandSkip(false, false);
      engine.setControlSkip(false, false);
    }
    if (block.has("unread")) modes.skipUnread = CVelmora::paramBool(block, "unread");
  });

  tags.add("alreadyread", [](CVelmora& engine, const CScriptBlock& block, bool) {
    engine.m_runModes.readTracking = CVelmora::paramBool(block, "mode");
  });

  tags.add("hide", [](CVelmora& engine, const CScriptBlock& block, bool) {
    auto& modes = engine.m_runModes;
    modes.hideAllowed = CVelmora::paramBool(block, "allow");
    if (block.has("window")) {
      modes.hideLayers.clear();
      for (std::string& name : splitAtCommas(block.get("window")))
        if (!name.empty()) modes.hideLayers.insert(std::move(name));
    }
  });

  tags.add("rclick", [](CVelmora& engine, const CScriptBlock& block, bool) {
    auto& modes = engine.m_runModes;
    modes.rclickAllowed = CVelmora::paramBool(block, "allow");
    if (block.has("file")) modes.rclickFile = block.get("file");
  });

  tags.add("exec", [](CVelmora& engine, const CScriptBlock& block, bool) {
    auto& modes = engine.m_runModes;
    const std::string command = block.get("command");
    bool* request = nullptr;
    if (command == "rclick")
      request = &modes.pendingRclick;
    else if (command == "hide")
      request = &modes.pendingHide;
    else if (command == "backlog")
      request = &modes.pendingBacklog;
    if (request != nullptr) {
      // The request waits for the next waiting state other than this one.
      *request = true;
      engine.setState(kStateWaitNoInput);
      engine.setDeadline(engine.frameTime());
    } else if (command == "automode") {
      engine.setAutoMode(true, true);
    } else if (command == "skip") {
      engine.setCommandSkip(!engine.commandSkip(), true);
    } else if (command == "fullscreen") {
      engine.host().toggleFullScreen();
    } else if (command == "minimize") {
      engine.host().toggleMinimized();
    }
  });

  tags.add("mouse", [](CVelmora& engine, const CScriptBlock& block, bool) {
    if (!block.has("left") || !block.has("top")) {
      engine.logTagError(block, "left、topパラメータが必要です。");
      return;
    }
    engine.input().moveCursor(CVelmora::paramInt(block, "left"), CVelmora::paramInt(block, "top"));
  });

  tags.add("caption", [](CVelmora& engine, const CScriptBlock& block, bool) {
    engine.host().setCaption(toOutputText(block.get("data"), engine.charset()));
  });

  tags.add("statusbar", [](CVelmora&, const CScriptBlock&, bool) {});

  tags.add("openbrowser", [](CVelmora& engine, const CScriptBlock& block, bool) {
    const std::string url = block.get("url");
    if (!isOpenableAddress(url)) {
      engine.logTagError(block, "http、https、mailto 以外のアドレスは開けません。");
      return;
    }
    if (engine.host().headless()) {
      engine.logMessage(1, "%s(%d): [%s] %s", engine.scriptFileName().c_str(), block.line,
                        block.name.c_str(), url.c_str());
      return;
    }
    engine.host().openAddress(url);
  });

  tags.add("keyconfig", [](CVelmora& engine, const CScriptBlock& block, bool) {
    if (!block.has("role")) {
      engine.logTagError(block, "roleパラメータが必要です。");
      return;
    }
    const std::int32_t role = CVelmora::paramInt(block, "role");
    engine.keyConfig().clearRole(role);
    if (!block.has("keys")) return;
    for (const std::string& key : splitAtCommas(block.get("keys")))
      if (!key.empty()) engine.keyConfig().addKey(role, decimalValue(key));
  });
}

}  // namespace velmora
