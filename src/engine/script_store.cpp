// The store of loaded scripts: each file is read and parsed once and kept until the scripts are
// reloaded for debugging.
#include <cstring>
#include <vector>

#include "engine/velmora.h"
#include "files/memory.h"
#include "files/pack_file.h"
#include "script/velmora_parser.h"

namespace velmora {

namespace {

constexpr const char* kScriptExtension = ".iet";

constexpr const char* kDebugCaption = "デバッグ";
constexpr const char* kReloadedText =
    "読み込み済みのスクリプトを全て破棄し、\n現在のスクリプトを再読み込みしました。\n"
    "スクリプトを編集した場合は、\n実行位置がずれることによって、\n異常な動作になることがあります"
    "。";

}  // namespace

bool CVelmora::loadScript(std::string& name) {
  if (m_scripts.count(name) != 0) return false;
  if (m_scripts.count(name + kScriptExtension) != 0) {
    name += kScriptExtension;
    return false;
  }

  if (m_missingScripts.count(name) != 0) return true;

  CMemory contents;
  if (readGameFile(name, contents)) {
    if (readGameFile(name + kScriptExtension, contents)) {
      m_missingScripts.insert(name);
      return true;
    }
    name += kScriptExtension;
  }
  // One zero byte more than the file, so that a text script always ends in a terminator.
  std::vector<std::uint8_t> buffer(contents.size() + 1, 0);
  if (contents.size() != 0) std::memcpy(buffer.data(), contents.data(), contents.size());

  CVelmoraParser parser;
  parser.load(buffer.data(), buffer.size(), m_charset);
  CParsedScript script = parser.takeScript();

  // Lua sections run once, when their file is loaded; the tag itself does nothing when the
  // script reaches it, and the code is not kept.
  for (CScriptBlock& block : script.blocks) {
    if (block.name != "lua") continue;
    auto found = block.parameters.find("script");
    if (found == block.parameters.end()) continue;
    if (m_luaHost->runChunk(found->second))
      logMessage(1, "%s(%d): [Lua] %s", name.c_str(), block.line, m_luaHost->lastError().c_str());
    found->second.clear();
  }

  m_scripts[name] = std::move(script.blocks);
  m_labels[name] = std::move(script.labels);
  logParserMessages(name, script.messages);
  return false;
}

void CVelmora::logParserMessages(const std::string& file,
                                 const std::vector<std::string>& messages) {
  for (const std::string& message : messages) logMessage(1, "%s%s", file.c_str(), message.c_str());
}

const std::vector<CScriptBlock>* CVelmora::scriptBlocks(const std::string& file) const {
  auto found = m_scripts.find(file);
  return found == m_scripts.end() ? nullptr : &found->second;
}

void CVelmora::reloadScripts() {
  m_scripts.clear();
  m_labels.clear();
  m_missingScripts.clear();
  // Positions keep their block indexes: a script edited meanwhile may resume elsewhere. A
  // script that cannot be loaded again shows when a position reaches it, as a missing label.
  for (const CCaret& entry : m_callStack) {
    std::string name = entry.file;
    if (!name.empty()) (void)loadScript(name);
  }
  std::string current = m_caret.file;
  if (!current.empty()) (void)loadScript(current);
}

void CVelmora::reloadScriptsForDebugging() {
  reloadScripts();
  m_host->messageBox(kDebugCaption, kReloadedText);
}

}  // namespace velmora
