// The tags that belong to the engine itself: callnative, debug, debugprint, trophy, vibrate.
#include "base/dynamic_variables.h"
#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

using NativeFunction = const char* (*)(const char*);
using NativeDelete = void (*)(const char*);

// A module is named by a bare file name, so a script can only load libraries shipped in the
// game directory itself, never one elsewhere on the machine.
bool isBareModuleName(const std::string& module) {
  return !module.empty() && module.find('/') == std::string::npos &&
         module.find('\\') == std::string::npos && module.find("..") == std::string::npos;
}

// Loads the module, calls the method with the parameter and returns its text. The text is kept
// only when the module also exports "Delete" to free it; without it the module's memory rules
// are unknown and the result is empty.
std::string callNativeModule(IEngineHost& host, const std::string& path, const std::string& method,
                             const std::string& parameter) {
  std::unique_ptr<INativeLibrary> module = host.loadLibrary(path);
  if (!module) return {};
  std::string result;
  auto function = reinterpret_cast<NativeFunction>(module->symbol(method));
  if (function != nullptr) {
    const char* text = function(parameter.c_str());
    auto release = reinterpret_cast<NativeDelete>(module->symbol("Delete"));
    if (text != nullptr && release != nullptr) {
      result = text;
      release(text);
    }
  }
  return result;
}

void callNativeTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const std::string module = paramText(block, "module");
  std::string result;
  if (!isBareModuleName(module)) {
    engine.logTagError(block, badParameterText("module").c_str());
  } else {
    std::string path = settings().getString("GameDataPath") + "/" + module;
    if (module.find('.') == std::string::npos) path += ".so";
    result = callNativeModule(engine.host(), path, paramText(block, "method"),
                              paramText(block, "param"));
  }
  const std::string target = paramText(block, "result");
  if (!target.empty()) engine.variables().setString(target, result);
}

void debugTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  if (block.has("mode")) engine.setDebugMode(paramInt(block, "mode"));
  if (block.has("level")) engine.setDebugLevel(paramInt(block, "level"));
  if (engine.debugMode() == 2) engine.debugLinkHost().openProcessLink();
}

void debugPrintTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.logMessage(paramInt(block, "level"), "%s(%d): %s %s", engine.scriptFileName().c_str(),
                    block.line, block.name.c_str(), paramText(block, "data").c_str());
}

void acceptedTag(CVelmora&, const CScriptBlock&, bool) {}

}  // namespace

bool addEngineTags(CTagTable& tags) {
  const std::vector<STagDeclaration> family = {
      {"callnative", callNativeTag}, {"debug", debugTag},      {"debugprint", debugPrintTag},
      {"trophy", acceptedTag},       {"vibrate", acceptedTag},
  };
  return tags.add("engine/engine_tags", family);
}

}  // namespace velmora
