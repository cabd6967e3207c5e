// The flow-control tags: the preprocessor's jump, the conditions and loops, jump, call, return,
// exit, stop, tag (a tag given as data), the macro files, debugreload and lua.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "script/character_length.h"
#include "script/velmora_parser.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"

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
  engine.logTagError(block, {"file", "label"}, "指定された場所は見つかりません。");
}

// The preprocessor's jump to a block index of the same file.
void gotoTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.caret().index = paramInt(block, kJumpTargetKey);
}

// if, elseif and loop: a false condition goes to the block's target. A block the preprocessor
// left without its end has no target: it goes to the end of its file instead of back to the
// first block, which could repeat for ever.
void conditionTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  if (paramInt(block, "estimate") != 0) return;
  CVelmora::CCaret& caret = engine.caret();
  if (block.has(kJumpTargetKey)) {
    caret.index = paramInt(block, kJumpTargetKey);
  } else {
    const auto* blocks = engine.scriptBlocks(caret.file);
    caret.index = blocks != nullptr ? static_cast<std::int32_t>(blocks->size()) : 0;
  }
}

void jumpTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  if (engine.jump(paramText(block, "file"), paramText(block, "label")))
    reportPlaceNotFound(engine, block);
}

void callTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  if (engine.call(paramText(block, "file"), paramText(block, "label")))
    reportPlaceNotFound(engine, block);
}

void returnTag(CVelmora& engine, const CScriptBlock&, bool /*replay*/) {
  if (engine.returnFromCall()) engine.setState(kStateFinished);
}

void exitTag(CVelmora& engine, const CScriptBlock&, bool /*replay*/) {
  engine.setState(kStateFinished);
}

void stopTag(CVelmora& engine, const CScriptBlock&, bool /*replay*/) {
  engine.revealNewText();
  engine.setState(kStateStopped);
  if (engine.runModes().stopByStop) engine.setAutoMode(false, false);
}

// Runs the tag written in `data` at once, with line 0 and the replay flag of this block.
void tagTag(CVelmora& engine, const CScriptBlock& block, bool replay) {
  std::vector<std::string> pieces = splitTagData(paramText(block, "data"), engine.charset());
  if (pieces.size() % 2 == 0) {
    engine.logBlockMessage(block, "パラメータが不正です。");
    return;
  }
  CScriptBlock forwarded;
  forwarded.name = pieces[0];
  forwarded.line = 0;
  for (std::size_t i = 1; i + 1 < pieces.size(); i += 2)
    forwarded.parameters[pieces[i]] = pieces[i + 1];
  engine.executeBlock(forwarded, replay);
}

void macroAddTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.addMacroFile(paramText(block, "file"));
}

void macroDelTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.removeMacroFile(paramText(block, "file"));
}

void debugReloadTag(CVelmora& engine, const CScriptBlock&, bool /*replay*/) {
  engine.reloadScriptsForDebugging();
}

// Lua sections already ran when their file was loaded; reaching the tag does nothing.
void luaTag(CVelmora&, const CScriptBlock&, bool /*replay*/) {}

}  // namespace

bool addFlowTags(CTagTable& tags) {
  const std::vector<STagDeclaration> family = {
      {kJumpBlockName, gotoTag},
      {"if", conditionTag},
      {"elseif", conditionTag},
      {"loop", conditionTag},
      {"jump", jumpTag},
      {"call", callTag},
      {"return", returnTag},
      {"exit", exitTag},
      {"stop", stopTag},
      {"tag", tagTag},
      {"macroadd", macroAddTag},
      {"macrodel", macroDelTag},
      {"debugreload", debugReloadTag},
      {"lua", luaTag},
  };
  return tags.add("engine/flow_tags", family);
}

}  // namespace velmora
