// Jump, call and return, and the flow-control tags that move the script position.
#include <algorithm>

#include "engine/save_data.h"
#include "engine/velmora.h"
#include "script/character_length.h"
#include "script/velmora_parser.h"

namespace velmora {

namespace {

// Splits `tag` data at commas. A backslash makes the next character literal; a double-byte
// character is taken whole, so its second byte is never read as a backslash or a comma.
std::vector<std::string> splitTagData(const std::string& data, int charset) {
  std::vector<std::string> pieces(1);
  const char* end = data.data() + data.size();
  std::size_t i = 0;
  while (i < data.size()) {
    const std::size_t length = characterLength(data.data() + i, end, charset);
    if (length == 1 && data[i] == '\\') {
      ++i;
      if (i < data.size()) {
        const std::size_t escaped = characterLength(data.data() + i, end, charset);
        pieces.back().append(data, i, escaped);
        i += escaped;
      }
      continue;
    }
    if (length == 1 && data[i] == ',') {
      pieces.emplace_back();
      ++i;
      continue;
    }
    pieces.back().append(data, i, length);
    i += length;
  }
  return pieces;
}

void reportPlaceNotFound(CVelmora& engine, const CScriptBlock& block) {
  engine.logMessage(1, "%s(%d): [%s file=\"%s\" label=\"%s\"] 指定された場所は見つかりません。",
                    engine.scriptFileName().c_str(), block.line, block.name.c_str(),
                    block.get("file").c_str(), block.get("label").c_str());
}

}  // namespace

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

bool CVelmora::callStackFull() {
  if (m_callStack.size() < kMaxCallDepth) return false;
  logMessage(1, "%s(%d): 呼び出しの入れ子が上限(%d段)を超えたため、呼び出しを中止しました。",
             m_caret.file.c_str(), m_currentLine, static_cast<int>(kMaxCallDepth));
  return true;
}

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

void registerFlowTags(CTagTable& tags) {
  tags.add(kJumpBlockName, [](CVelmora& engine, const CScriptBlock& block, bool) {
    engine.m_caret.index = CVelmora::paramInt(block, kJumpTargetKey);
  });

  // A false condition goes to the block's target. A block the preprocessor left without its
  // end has no target: it goes to the end of its file instead of back to the first block,
  // which could repeat for ever.
  auto condition = [](CVelmora& engine, const CScriptBlock& block, bool) {
    if (CVelmora::paramInt(block, "estimate") != 0) return;
    if (block.has(kJumpTargetKey)) {
      engine.m_caret.index = CVelmora::paramInt(block, kJumpTargetKey);
    } else {
      const auto* blocks = engine.scriptBlocks(engine.m_caret.file);
      engine.m_caret.index = blocks != nullptr ? static_cast<std::int32_t>(blocks->size()) : 0;
    }
  };
  tags.add("if", condition);
  tags.add("elseif", condition);
  tags.add("loop", condition);

  tags.add("jump", [](CVelmora& engine, const CScriptBlock& block, bool) {
    if (engine.jump(block.get("file"), block.get("label"))) reportPlaceNotFound(engine, block);
  });
  tags.add("call", [](CVelmora& engine, const CScriptBlock& block, bool) {
    if (engine.call(block.get("file"), block.get("label"))) reportPlaceNotFound(engine, block);
  });
  tags.add("return", [](CVelmora& engine, const CScriptBlock&, bool) {
    if (engine.returnFromCall()) engine.setState(kStateFinished);
  });
  tags.add("exit",
           [](CVelmora& engine, const CScriptBlock&, bool) { engine.setState(kStateFinished); });
  tags.add("stop", [](CVelmora& engine, const CScriptBlock&, bool) {
    engine.revealNewText();
    engine.setState(kStateStopped);
    if (engine.m_runModes.stopByStop) engine.setAutoMode(false, false);
  });

  tags.add("tag", [](CVelmora& engine, const CScriptBlock& block, bool replay) {
    std::vector<std::string> pieces = splitTagData(block.get("data"), engine.charset());
    if (pieces.size() % 2 == 0) {
      engine.logMessage(1, "%s(%d): パラメータが不正です。", engine.scriptFileName().c_str(),
                        block.line);
      return;
    }
    CScriptBlock forwarded;
    forwarded.name = pieces[0];
    forwarded.line = 0;
    for (std::size_t i = 1; i + 1 < pieces.size(); i += 2)
      forwarded.parameters[pieces[i]] = pieces[i + 1];
    engine.executeBlock(forwarded, replay);
  });

  tags.add("macroadd", [](CVelmora& engine, const CScriptBlock& block, bool) {
    const std::string file = block.get("file");
    if (engine.m_macroFileSet.insert(file).second) engine.m_macroFiles.push_back(file);
  });
  tags.add("macrodel", [](CVelmora& engine, const CScriptBlock& block, bool) {
    const std::string file = block.get("file");
    if (engine.m_macroFileSet.erase(file) == 0) return;
    auto& files = engine.m_macroFiles;
    files.erase(std::find(files.begin(), files.end(), file));
  });

  tags.add("debugreload",
           [](CVelmora& engine, const CScriptBlock&, bool) { engine.reloadScriptsForDebugging(); });

  // Lua sections already ran when their file was loaded; reaching the tag does nothing.
  tags.add("lua", [](CVelmora&, const CScriptBlock&, bool) {});
}

}  // namespace velmora
