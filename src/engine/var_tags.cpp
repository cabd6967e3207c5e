// The `var` tag: assigns a text to a variable, or runs one of the system functions and writes its
// results into variables.
#include "engine/var_tags.h"

#include <map>
#include <memory>

#include "base/dynamic_variables.h"
#include "engine/save_data.h"
#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "files/pack_file.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"
#include "variables/system_functions.h"

namespace velmora {

namespace {

// What the system functions reach in the engine while one `var` block runs.
class CEngineSystemFunctionHost : public ISystemFunctionHost {
 public:
  CEngineSystemFunctionHost(CVelmora& engine, const CScriptBlock& block)
      : m_engine(engine), m_block(block) {}

  std::uint32_t drawRandom() override { return m_engine.drawRandom(); }

  // The engine's host owns the wall clock; a headless run answers with its virtual time.
  std::int64_t unixTime() override { return m_engine.host().unixTime(); }

  void warn(const std::string& text) override { m_engine.logBlockMessage(m_block, text.c_str()); }

  std::shared_ptr<CFile> openGameFile(const std::string& name) override {
    auto file = std::make_shared<CVelmoraPackFile>();
    if (file->open(name)) return nullptr;
    return file;
  }

  std::string saveDirectory() override { return m_engine.saveData().saveDirectory(); }

 private:
  CVelmora& m_engine;
  const CScriptBlock& m_block;
};

void varTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  CVelmoraVariables& variables = engine.variables();
  if (block.has("data")) {
    const std::string data = paramText(block, "data");
    if (data.size() > CCompute::kMaxTextLength) {
      CEngineSystemFunctionHost(engine, block).warn(kTextTooLongResultMessage);
      return;
    }
    variables.setString(paramText(block, "name"), data);
    return;
  }
  const std::string system = paramText(block, "system");
  CEngineSystemFunctionHost host(engine, block);
  CSystemCall call(block.parameters, variables, host);
  if (EngineSystemFunction function = findEngineSystemFunction(system)) {
    function(engine, call);
  } else if (SystemFunction function = findSystemFunction(system)) {
    function(call);
  }
  // An unknown or missing `system` does nothing.
}

// The logical screen size: the renderer host's, or without one the configured size.
void systemScreenWidth(CVelmora& engine, CSystemCall& call) {
  const IRendererHost* host = engine.rendererHost();
  call.setResult(host ? host->screenWidth() : settings().getInt("ini.Width"));
}

void systemScreenHeight(CVelmora& engine, CSystemCall& call) {
  const IRendererHost* host = engine.rendererHost();
  call.setResult(host ? host->screenHeight() : settings().getInt("ini.Height"));
}

// The window's full-screen and minimised states, as 1 or 0.
void systemFullScreen(CVelmora& engine, CSystemCall& call) {
  call.setResult(engine.host().fullScreen() ? 1 : 0);
}

void systemMinimize(CVelmora& engine, CSystemCall& call) {
  call.setResult(engine.host().minimized() ? 1 : 0);
}

// Without a renderer host there are no layers, so nothing is written.
void systemGetLayerInfo(CVelmora& engine, CSystemCall& call) {
  IRendererHost* host = engine.rendererHost();
  if (host == nullptr) return;
  host->writeLayerInfo(call.text("id"), call.text("style") == "map", call.resultName(),
                       call.variables());
}

// The size of the text in the current message layer (0 without a text subsystem).
void systemMessageLayerWidth(CVelmora& engine, CSystemCall& call) {
  call.setResult(engine.textHost().currentLayerTextWidth());
}

void systemMessageLayerHeight(CVelmora& engine, CSystemCall& call) {
  call.setResult(engine.textHost().currentLayerTextHeight());
}

void systemGetMessageTags(CVelmora& engine, CSystemCall& call) {
  engine.textHost().writeMessageTags(call.text("id"), call.isOn("allfont"), call.resultName(),
                                     call.variables());
}

void systemGetFont(CVelmora& engine, CSystemCall& call) {
  engine.textHost().writeFontFamilies(call.isOn("monospace"), call.isOn("vertical"),
                                      call.resultName(), call.variables());
}

// The sound host answers for the music and the effect channels (nothing without sound).
void systemGetSoundInfo(CVelmora& engine, CSystemCall& call) {
  engine.soundHost().writeSoundInfo(call.text("id"), call.has("id"), call.resultName(),
                                    call.variables());
}

}  // namespace

EngineSystemFunction findEngineSystemFunction(const std::string& name) {
  // The functions that read the window (screen_width, screen_height, fullscreen, minimize), the
  // message layers (get_message_layer_width, get_message_layer_height, get_message_tags), the
  // backlog (get_backlog_size, get_backlog_tags), layers (get_layer_info), sounds
  // (get_sound_info) and fonts (get_font) are entered here by the parts of the engine that own
  // them.
  static const std::map<std::string, EngineSystemFunction> kFunctions = {
      {"screen_width", systemScreenWidth},
      {"screen_height", systemScreenHeight},
      {"fullscreen", systemFullScreen},
      {"minimize", systemMinimize},
      {"get_layer_info", systemGetLayerInfo},
      {"get_message_layer_width", systemMessageLayerWidth},
      {"get_message_layer_height", systemMessageLayerHeight},
      {"get_message_tags", systemGetMessageTags},
      {"get_font", systemGetFont},
      {"get_sound_info", systemGetSoundInfo},
  };
  auto found = kFunctions.find(name);
  return found == kFunctions.end() ? nullptr : found->second;
}

bool addVarTags(CTagTable& tags) {
  return tags.add("engine/var_tags", {{"var", varTag}});
}

}  // namespace velmora
