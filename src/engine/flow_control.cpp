// Jump, call and return: the moves of the script position that the flow tags, handlers and
// macros share.
#include <algorithm>

#include "engine/save_data.h"
#include "engine/velmora.h"

namespace velmora {

// Returns true on failure (the script cannot be loaded or the label is absent), leaving the caret
// untouched; an empty file means the current one and an empty label means index 0.
bool CVelmora::jump(const std::string& file, const std::string& label) {
  std::string name = file.empty() ? m_caret.file : file;
  if (loadScript(name)) return true;
  std::int32_t index = 0;
  if (!label.empty()) {
    const auto& labels = m_labels[name];
    auto found = labels.find(label);
    if (found == labels.end()) return true;
    index = found->second;
  }
  m_caret.resetTo(name, index);
  hideGlyph();
  return false;
}

// True when the stack is full; each full call logs once.
bool CVelmora::callStackFull() {
  if (m_callStack.size() < kMaxCallDepth) return false;
  logMessage(1, "%s(%d): 呼び出しの入れ子が上限(%d段)を超えたため、呼び出しを中止しました。",
             m_caret.file.c_str(), m_currentLine, static_cast<int>(kMaxCallDepth));
  return true;
}

// The caret is pushed before the jump so a return resumes at the call; it is popped again when the
// jump fails so the stack stays balanced.
bool CVelmora::call(const std::string& file, const std::string& label) {
  if (callStackFull()) return true;
  m_callStack.push_back(m_caret);
  if (jump(file, label)) {
    m_callStack.pop_back();
    return true;
  }
  if (m_inRclick) ++m_rclickDepth;
  m_variables.pushLocalFrame();
  return false;
}

bool CVelmora::returnFromCall() {
  if (m_callStack.empty()) return true;
  m_caret = std::move(m_callStack.back());
  m_callStack.pop_back();
  // Inside the right-click handler, nested calls are counted down first; only the return at depth
  // 0 ends the handler and saves the system data.
  if (m_inRclick) {
    if (m_rclickDepth > 0) {
      --m_rclickDepth;
    } else {
      m_inRclick = false;
      m_saveData->saveSystem(false);
    }
  }
  m_variables.popLocalFrame();
  return false;
}

void CVelmora::addMacroFile(const std::string& file) {
  // The set rejects duplicates while the vector keeps the order in which callMacro tries the
  // files.
  if (m_macroFileSet.insert(file).second) m_macroFiles.push_back(file);
}

void CVelmora::removeMacroFile(const std::string& file) {
  if (m_macroFileSet.erase(file) == 0) return;
  // The erase from the set succeeded, so find cannot return end here.
  m_macroFiles.erase(std::find(m_macroFiles.begin(), m_macroFiles.end(), file));
}

}  // namespace velmora
