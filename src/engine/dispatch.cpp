// The dispatcher: every parsed block, whether read from a script, forwarded by `tag`, replayed
// by a load or sent by Lua, is executed here. It also does the work every tag shares: "$"
// expansion, the trace and the check of required parameters.
#include <optional>

#include "engine/velmora.h"
#include "tags/tag_parameters.h"

namespace velmora {

namespace {

constexpr char kInternalMarker = '\x0B';

constexpr const char* kTextTooLong =
    "%s(%d): [%s] %sパラメータの式で文字列の長さが上限(64MiB)を超えたため、値は空になります。";

bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Parameters whose values are secrets: the trace shows them as "***".
bool isSecret(const CScriptBlock& block, const std::string& key) {
  if (key == "pass") return true;
  if (block.name == "var" && key == "key" && block.get("system") == "hmac_sha1_base64") return true;
  return (block.name == "httpget" || block.name == "httppost") && startsWith(key, "header_value");
}

// Keeps the line of the executing block for messages, and gives the outer block its line back
// when a nested execution (`tag`, a handler) ends.
class CLineScope {
 public:
  CLineScope(std::int32_t& line, std::int32_t blockLine) : m_line(line), m_saved(line) {
    m_line = blockLine;
  }
  ~CLineScope() { m_line = m_saved; }
  CLineScope(const CLineScope&) = delete;
  CLineScope& operator=(const CLineScope&) = delete;

 private:
  std::int32_t& m_line;
  std::int32_t m_saved;
};

}  // namespace

void CVelmora::executeBlock(const CScriptBlock& written, bool replay) {
  if (written.name.empty()) return;
  CLineScope lineScope(m_currentLine, written.line);

  // A value that begins with n dollar signs is evaluated n times: "$$f.name" evaluates f.name
  // and then evaluates its value again.
  // Most blocks have nothing to expand and run as written, without a copy.
  std::optional<CScriptBlock> expanded;
  for (const auto& [key, value] : written.parameters) {
    if (value.empty() || value[0] != '$') continue;
    if (!expanded) expanded = written;
    std::size_t dollars = 0;
    while (dollars < value.size() && value[dollars] == '$') ++dollars;
    std::string result = value.substr(dollars);
    for (std::size_t i = 0; i < dollars; ++i) {
      result = m_variables.compute(result);
      if (m_variables.lastTextTooLong()) {
        logMessage(1, kTextTooLong, m_caret.file.c_str(), written.line, written.name.c_str(),
                   key.c_str());
      }
    }
    expanded->parameters[key] = std::move(result);
  }
  const CScriptBlock& block = expanded ? *expanded : written;

  // The trace is built only when it would be written (level 3 passes the debug level).
  if (m_debugMode != 0 && m_debugLevel >= 3 && !replay && block.name[0] != kInternalMarker)
    traceBlock(written, block);
  if (m_runToLine != 0 && block.line >= m_runToLine) m_runToLine = 0;

  if (!replay && block.line != -1 && luaTagFilter(block)) return;

  if (const STagEntry* tag = m_tags.find(block.name)) {
    // A tag without a parameter it requires is skipped with one message, the same for every
    // tag, before its handler runs.
    if (!hasRequiredParameters(*tag, block)) {
      logTagError(block, missingParameterText(tag->required).c_str());
      return;
    }
    tag->handler(*this, block, replay);
    return;
  }
  if (callMacro(block)) return;
  logTagError(block, "未知のタグ、または未定義のマクロです。");
}

void CVelmora::traceBlock(const CScriptBlock& written, const CScriptBlock& expanded) {
  std::string parameters;
  for (const auto& [key, value] : written.parameters) {
    if (!key.empty() && key[0] == kInternalMarker) continue;
    const bool secret = isSecret(expanded, key);
    parameters += ' ';
    parameters += key;
    parameters += "=\"";
    parameters += secret ? "***" : value;
    parameters += '"';
    if (!value.empty() && value[0] == '$') {
      parameters += '(';
      parameters += secret ? "***" : expanded.get(key);
      parameters += ')';
    }
  }
  if (written.line < 1)
    logMessage(3, "%s%s", written.name.c_str(), parameters.c_str());
  else
    logMessage(3, "%s(%d): %s%s", m_caret.file.c_str(), written.line, written.name.c_str(),
               parameters.c_str());
}

bool CVelmora::callMacro(const CScriptBlock& block) {
  // A full call stack is reported once and the tag is skipped, instead of trying (and
  // reporting) every macro file.
  if (m_callStack.size() >= kMaxCallDepth && !m_macroFiles.empty()) return callStackFull();
  // A copy: the macro may add or remove macro files while it runs.
  const std::vector<std::string> files = m_macroFiles;
  for (const std::string& file : files) {
    if (call(file, block.name)) continue;
    if (CVelmoraVariables* frame = m_variables.currentLocalFrame()) {
      for (const auto& [key, value] : block.parameters) frame->setString(key, value);
    }
    return true;
  }
  return false;
}

}  // namespace velmora
