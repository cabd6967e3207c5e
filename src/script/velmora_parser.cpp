#include "script/velmora_parser.h"

#include <algorithm>
#include <cstring>

#include "base/number.h"
#include "script/compiled_script.h"

namespace velmora {

namespace {

// The warning texts of the preprocessor.
constexpr const char* kLineTagWithoutDefinitions =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルが見つからないため、無視されます"
    "。";
constexpr const char* kLineTagNotDefined =
    "スクリプト内にラインタグを見つけましたが、タグ設定ファイルに該当のタグの設定が見つからない"
    "か、不足しているため、無視されます。";
constexpr const char* kElseIfWithoutIf = "elseif に対応する if が見つかりません。";
constexpr const char* kElseIfAfterElse = "else の次に elseif がきています。";
constexpr const char* kElseWithoutIf = "else に対応する if が見つかりません。";
constexpr const char* kElseAfterElse = "else の次に else がきています。";
constexpr const char* kEndIfWithoutIf = "/if に対応する if が見つかりません。";
constexpr const char* kEndLoopWithoutLoop = "/loop に対応する loop が見つかりません。";
constexpr const char* kBadScpMode = "&scpsupport modeパラメータが不正です。";

constexpr const char* kLuaEnd = "[/lua]";

// The fragment that runs a command as a tag: "[" command "]".
std::string bracketed(const std::string& command) {
  std::string fragment = "[";
  fragment += command;
  fragment += ']';
  return fragment;
}

}  // namespace

CVelmoraParser::CVelmoraParser(std::shared_ptr<const CIni> tagDefinitions)
    : m_tagDefinitions(std::move(tagDefinitions)) {
  configureSyntax();
}

CVelmoraParser::~CVelmoraParser() = default;

void CVelmoraParser::configureSyntax() {
  setSpecialCharacters("@");
  setLineHeadCharacters("*");
  setBrackets({{'[', ']'}});
  setLineCommentPrefixes({"//", ";"});
  setBlockComments({{"/*", "*/"}});
  setEscapeCharacter('\\');
  setLettersStartLineTags(true);
}

void CVelmoraParser::load(const std::uint8_t* data, std::size_t size, int charset) {
  if (isCompiledScript(data, size)) {
    // A damaged compiled script keeps the blocks before the damage, which is all a reader of it
    // can do; the engine reports scripts it cannot run by their missing labels.
    (void)readCompiledScript(data, size, m_script);
    return;
  }
  setText(reinterpret_cast<const char*>(data), size, charset);
  parse();
}

void CVelmoraParser::parse() {
  reserveBlocks();
  CScriptParser::parse();
}

// A script makes roughly one block per line (a text line, a tag line; inline tags and click
// marks add some, comment and label lines none). Counting the lines first is cheap next to
// parsing, and reserving for them spares the block list its repeated moves while it grows.
void CVelmoraParser::reserveBlocks() {
  const std::size_t lines = static_cast<std::size_t>(std::count(cursor(), textEnd(), '\n')) + 1;
  m_script.blocks.reserve(m_script.blocks.size() + lines + lines / 2);
}

// --- Output helpers ----------------------------------------------------------------------------

void CVelmoraParser::addMessage(const std::string& text) {
  // Built by appending: GCC 12 misreports "literal" + std::string chains under -O3 (-Wrestrict).
  std::string message = "(";
  message += std::to_string(line());
  message += "): ";
  message += text;
  m_script.messages.push_back(std::move(message));
}

void CVelmoraParser::appendBlock(const std::string& name, Parameters parameters,
                                 std::int32_t line) {
  parameters.shrink_to_fit();
  m_script.blocks.emplace_back(name, std::move(parameters), line);
}

// Builds the text block in place: text runs are most of a script's blocks.
void CVelmoraParser::appendText(const std::string& text, std::size_t from) {
  CScriptBlock& block = m_script.blocks.emplace_back();
  block.name = "print";
  block.parameters.emplace("data", text.substr(from));
  block.line = line();
}

void CVelmoraParser::setJumpTarget(std::int32_t blockIndex, std::int32_t target) {
  if (blockIndex < 0 || blockIndex >= blockCount()) return;
  m_script.blocks[static_cast<std::size_t>(blockIndex)].parameters[kJumpTargetKey] =
      std::to_string(target);
}

void CVelmoraParser::insertFragment(const std::string& fragment) {
  if (fragment.empty() || nestedParseRunning()) return;
  // The fragment's own text runs must not disturb the leading-space rule of the run that is
  // being collected around it.
  const char* savedTextStart = m_textStart;
  parseNested(fragment);
  m_textStart = savedTextStart;
}

// --- Callbacks ---------------------------------------------------------------------------------

void CVelmoraParser::onSpecialChar(char character) {
  appendBlock(std::string(1, character), {}, line());
}

void CVelmoraParser::parseText() {
  m_textStart = cursor();
  CScriptParser::parseText();
}

void CVelmoraParser::onText(const std::string& text) {
  std::size_t spaces = 0;
  while (spaces < text.size() && text[spaces] == ' ') ++spaces;
  if (spaces == 0) {
    appendText(text, 0);
    return;
  }
  // An escaped space ("\ ") after leading spaces stays in the text: only the spaces before the
  // backslash are stripped. The raw source shows where the escape was.
  std::size_t strip = spaces;
  const char* source = m_textStart;
  const char* end = textEnd();
  if (source) {
    std::size_t before = 0;
    while (source < end && *source == ' ') {
      ++source;
      ++before;
    }
    if (source + 1 < end && source[0] == '\\' && source[1] == ' ') strip = before;
  }
  if (strip > spaces) strip = spaces;
  if (strip < text.size()) appendText(text, strip);
}

void CVelmoraParser::onLineHead() {
  insertFragment(m_lineHeadCommand);
}

void CVelmoraParser::onBlankLine() {
  insertFragment(m_blankLineCommand);
}

void CVelmoraParser::onLineEnd(const std::string& lastCharacter) {
  auto found = m_lineEndTable.find(lastCharacter);
  if (found == m_lineEndTable.end()) found = m_lineEndTable.find(std::string());
  if (found != m_lineEndTable.end()) insertFragment(found->second);
  insertFragment(m_lineEndCommand);
}

void CVelmoraParser::onLineCommand(char prefix, const std::string& name, Arguments& arguments) {
  if (prefix == '*') {
    m_script.labels[name] = blockCount();
    return;
  }
  if (!arguments.empty() && !m_tagDefinitions) {
    addMessage(kLineTagWithoutDefinitions);
    return;
  }
  Parameters parameters;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string key = m_tagDefinitions->get(name, std::to_string(i));
    if (key.empty()) {
      addMessage(kLineTagNotDefined);
      return;
    }
    parameters[key] = std::move(arguments[i]);
  }
  onTag(0, 0, name, parameters);
}

void CVelmoraParser::onTag(char, char, const std::string& name, Parameters& parameters) {
  if (!name.empty() && name[0] == '&') {
    onDirective(name, parameters);
  } else if (name == "if") {
    onIf(parameters);
  } else if (name == "elseif") {
    onElseIf(parameters);
  } else if (name == "else") {
    onElse();
  } else if (name == "/if") {
    onEndIf();
  } else if (name == "loop") {
    onLoop(parameters);
  } else if (name == "/loop") {
    onEndLoop();
  } else if (name == "lua") {
    onLua(parameters);
  } else {
    appendBlock(name, std::move(parameters), line());
  }
}

// --- Block structure ---------------------------------------------------------------------------

void CVelmoraParser::onIf(Parameters& parameters) {
  m_ifStack.push_back(blockCount());
  m_jumpLists.emplace_back();
  appendBlock("if", std::move(parameters), line());
}

void CVelmoraParser::onElseIf(Parameters& parameters) {
  if (m_ifStack.empty()) {
    addMessage(kElseIfWithoutIf);
    return;
  }
  if (m_ifStack.back() == -1) {
    addMessage(kElseIfAfterElse);
    return;
  }
  // The branch before this one ends with a jump past /if.
  m_jumpLists.back().push_back(blockCount());
  appendBlock(kJumpBlockName, {}, 0);
  setJumpTarget(m_ifStack.back(), blockCount());
  m_ifStack.back() = blockCount();
  appendBlock("elseif", std::move(parameters), line());
}

void CVelmoraParser::onElse() {
  if (m_ifStack.empty()) {
    addMessage(kElseWithoutIf);
    return;
  }
  if (m_ifStack.back() == -1) {
    addMessage(kElseAfterElse);
    return;
  }
  m_jumpLists.back().push_back(blockCount());
  appendBlock(kJumpBlockName, {}, 0);
  setJumpTarget(m_ifStack.back(), blockCount());
  m_ifStack.back() = -1;
}

void CVelmoraParser::onEndIf() {
  if (m_ifStack.empty()) {
    addMessage(kEndIfWithoutIf);
    return;
  }
  if (m_ifStack.back() != -1) setJumpTarget(m_ifStack.back(), blockCount());
  for (std::int32_t jump : m_jumpLists.back()) setJumpTarget(jump, blockCount());
  m_ifStack.pop_back();
  m_jumpLists.pop_back();
}

void CVelmoraParser::onLoop(Parameters& parameters) {
  m_loopStack.push_back(blockCount());
  appendBlock("loop", std::move(parameters), line());
}

void CVelmoraParser::onEndLoop() {
  if (m_loopStack.empty()) {
    addMessage(kEndLoopWithoutLoop);
    return;
  }
  const std::int32_t loopBlock = m_loopStack.back();
  appendBlock(kJumpBlockName, {{kJumpTargetKey, std::to_string(loopBlock)}}, 0);
  setJumpTarget(loopBlock, blockCount());
  m_loopStack.pop_back();
}

// The raw text up to "[/lua]" is Lua code: comments, escapes and tags inside it mean nothing to
// the script parser. Consuming character by character keeps the line count and never splits a
// multi-byte character.
void CVelmoraParser::onLua(Parameters& parameters) {
  const std::size_t endLength = std::strlen(kLuaEnd);
  const char* begin = cursor();
  while (!atEnd()) {
    if (static_cast<std::size_t>(textEnd() - cursor()) >= endLength &&
        std::memcmp(cursor(), kLuaEnd, endLength) == 0) {
      parameters["script"] = std::string(begin, cursor());
      for (std::size_t i = 0; i < endLength; ++i) consume();
      break;
    }
    consume();
  }
  appendBlock("lua", std::move(parameters), line());
}

// --- Directives --------------------------------------------------------------------------------

void CVelmoraParser::onDirective(const std::string& name, const Parameters& parameters) {
  const auto value = [&parameters](const char* key) -> const std::string* {
    auto found = parameters.find(key);
    return found == parameters.end() ? nullptr : &found->second;
  };

  if (name == "&linetag") {
    const std::string* allow = value("allow");
    const std::string* prefix = value("prefix");
    const bool allowed = allow && decimalValue(*allow) != 0;
    if (allowed && prefix && !prefix->empty()) {
      addLineHeadCharacter((*prefix)[0]);
      setLettersStartLineTags(false);
    } else {
      setLineHeadCharacters("*");
      setLettersStartLineTags(allowed);
    }
  } else if (name == "&scpsupport") {
    const std::string* mode = value("mode");
    if (parameters.empty() || (mode && *mode == "init")) {
      m_lineEndTable.clear();
    } else if (!mode || (*mode != "add" && *mode != "addsp")) {
      addMessage(kBadScpMode);
    } else {
      const std::string command = parameters.count("command") ? parameters.at("command") : "";
      const std::string fragment =
          (!command.empty() && command[0] == '@') ? std::string("@") : bracketed(command);
      const std::string* character = value("char");
      m_lineEndTable[character ? *character : std::string()] += fragment;
    }
  } else if (name == "&autoinsert") {
    const std::string* target = value("target");
    // The command names a tag, as the scp commands do: "r" inserts the block r. A missing or
    // empty command switches the insertion off.
    const std::string* commandValue = value("command");
    const std::string command =
        (commandValue && !commandValue->empty()) ? bracketed(*commandValue) : std::string();
    if (!target) return;
    if (*target == "blankline") {
      m_blankLineCommand = command;
    } else if (*target == "linehead") {
      m_lineHeadCommand = command;
    } else if (*target == "lineend") {
      m_lineEndCommand = command;
    }
  } else {
    std::string message = "未知のプリプロセッサ ";
    message += name;
    message += " が見つかりました。無視されます。";
    addMessage(message);
  }
}

}  // namespace velmora
