// The message tags: text runs and line breaks, pages, ruby, fonts, kinsoku and indents, the
// transition lists, links, message layer changes and the click-wait glyph. Each handler is a
// named function of the text host, the block and the replay flag.
#include "text/text_tags.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "display/renderer_host.h"
#include "engine/velmora.h"
#include "script/character_length.h"
#include "tags/tag_parameters.h"
#include "text/linkable_text_layer.h"
#include "text/text_host.h"
#include "text/text_tag_parameters.h"

namespace velmora {

namespace {

using TextTagFunction = void (*)(CTextHost& host, const CScriptBlock& block, bool replay);

// The adapter drops the engine argument and calls the handler with the host the table was built
// with, which it holds by reference.
TagHandler onHost(CTextHost& host, TextTagFunction function) {
  return [&host, function](CVelmora&, const CScriptBlock& block, bool replay) {
    function(host, block, replay);
  };
}

// The characters of a text by the character length rule of the script's encoding.
std::vector<std::string> splitCharacters(const std::string& text, int charset) {
  // Each piece is one character, whose byte length comes from the encoding rule; an empty text
  // gives no pieces.
  std::vector<std::string> characters;
  const char* position = text.data();
  const char* end = position + text.size();
  while (position < end) {
    const std::size_t length = characterLength(position, end, charset);
    characters.emplace_back(position, length);
    position += length;
  }
  return characters;
}

void printTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  host.print(block, replay);
}

void rtTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  // The break goes to the current layer at once, and the tag is recorded for replay after it.
  host.currentLayer().newLine();
  host.record(block, replay);
}

void rpTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  host.newPage(block, replay);
}

void rubyTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  // Ruby cannot nest; a second ruby tag only logs an error and is neither applied nor recorded.
  if (host.inRuby()) {
    host.engine().logTagError(block, "rubyタグは二重にできません。");
    return;
  }
  host.beginRuby(paramText(block, "text"));
  host.record(block, replay);
}

void endRubyTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  if (!host.inRuby()) {
    host.engine().logTagError(block, "対になるrubyタグが見つかりません。");
    return;
  }
  host.endRuby(block, replay);
}

void fontTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  // The tag edits a copy of the current layer's property, so parameters it does not name keep
  // their current values.
  CTextProperty property = host.currentLayer().getProperty();
  applyFontParameters(block, property);
  host.setLayerProperty(property);
  std::vector<CFontProperty>& stack = host.fontStack();
  // With stack off, the top entry is replaced, so the next /font goes back to the entry below it
  // and not to the state just before this tag.
  if (stack.empty() || paramBool(block, "stack", true))
    stack.emplace_back(property);
  else
    stack.back() = CFontProperty(property);
  host.record(block, replay);
}

void endFontTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  std::vector<CFontProperty>& stack = host.fontStack();
  // The bottom entry is the base font and is never popped; an unmatched /font only logs an error.
  if (stack.size() <= 1) {
    host.engine().logTagError(block, "対になるfontタグが見つかりません。", 3);
    return;
  }
  stack.pop_back();
  // After the pop, the layer takes the property of the new top entry.
  host.setLayerProperty(stack.back().get());
  host.record(block, replay);
}

void fontinitTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  host.setLayerProperty(host.defaultFont());
  std::vector<CFontProperty>& stack = host.fontStack();
  // The stack is left holding only the default font, so every open font tag is closed.
  stack.clear();
  stack.emplace_back(host.defaultFont());
  host.record(block, replay);
}

void fontdefaultTag(CTextHost& host, const CScriptBlock& block, bool /*replay*/) {
  // Only the default changes; the current layer keeps its font until fontinit. The tag is not
  // recorded.
  applyFontParameters(block, host.defaultFont());
}

void prohibitTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  const int charset = host.engine().charset();
  std::set<std::string> head;
  std::set<std::string> foot;
  // Sets drop duplicate characters, and the split follows the script's encoding, so a multibyte
  // character stays whole.
  for (std::string& character : splitCharacters(paramText(block, "head"), charset))
    head.insert(std::move(character));
  for (std::string& character : splitCharacters(paramText(block, "foot"), charset))
    foot.insert(std::move(character));
  host.currentLayer().setProhibit(head, foot);
  // The tag block is kept in the history as well as being applied.
  host.history().prohibit = block;
  host.record(block, replay);
}

void indentTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  const std::vector<std::string> characters =
      splitCharacters(paramText(block, "pair"), host.engine().charset());
  std::map<std::string, std::string> pairs;
  // A trailing character without its closer is ignored.
  for (std::size_t i = 0; i + 1 < characters.size(); i += 2)
    pairs[characters[i]] = characters[i + 1];
  host.currentLayer().setIndent(pairs, paramInt(block, "range"), paramBool(block, "nest", false));
  host.history().indent = block;
  host.record(block, replay);
}

void sceinTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  host.showMessageLayers();
  host.record(block, replay);
}

void sceoutTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  host.hideMessageLayers();
  host.record(block, replay);
}

void scetweenTag(CTextHost& host, const CScriptBlock& block, bool /*replay*/) {
  const std::string mode = paramText(block, "mode");
  const std::string type = paramText(block, "type");
  // FIXME: the four backlog lists ("backlog_down_in" …) belong to the backlog, which comes
  // later; until then items for them go nowhere.
  CTextTweenList* list = host.transitionList(type);
  if (mode == "init") {
    if (list) list->clear();
    return;
  }
  // Only the modes init and add do anything.
  if (mode != "add") return;
  const CTextTweenInfo item = transitionItemFrom(block);
  if (list) list->push_back(item);
}

void linkTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  CScriptBlock record = block;
  // The link is given the current script file when it names none. The handler is then fired with
  // that file, and the recorded block carries it too.
  if (!record.has("file")) record.parameters["file"] = engine.scriptFileName();
  // The handler holds a copy of the block, so it does not depend on the tag block once the tag is
  // done.
  host.currentLayer().beginLink([&engine, record] { engine.fireHandler(record); });
  host.record(record, replay);
}

void endLinkTag(CTextHost& host, const CScriptBlock& block, bool replay) {
  host.currentLayer().endLink();
  host.record(block, replay);
}

void linkenableTag(CTextHost& host, const CScriptBlock&, bool /*replay*/) {
  host.currentLayer().enableLinks();
}

void linkdisableTag(CTextHost& host, const CScriptBlock&, bool /*replay*/) {
  host.currentLayer().disableLinks();
}

// layered: 0 when absent, 1 when on, -1 when off.
int layeredParameter(const CScriptBlock& block) {
  if (!block.has("layered")) return 0;
  return paramBool(block, "layered", true) ? 1 : -1;
}

void chgmsgTag(CTextHost& host, const CScriptBlock& block, bool /*replay*/) {
  // The current layer's name is saved before the switch so that /chgmsg can return to it; stack
  // off switches without saving.
  if (paramBool(block, "stack", true)) host.chgmsgStack().push_back(host.currentLayerName());
  const std::string name =
      block.has("id") ? paramText(block, "id") : std::to_string(host.engine().drawRandom());
  host.switchMessageLayer(block, name, layeredParameter(block));
}

void endChgmsgTag(CTextHost& host, const CScriptBlock& block, bool /*replay*/) {
  std::vector<std::string>& stack = host.chgmsgStack();
  CVelmora& engine = host.engine();
  if (stack.empty()) {
    engine.logMessage(
        3, "%s(%d): [%s] 対になるchgmsgタグが見つかりません。現在のメッセージレイヤーは %s です。",
        engine.scriptFileName().c_str(), block.line, block.name.c_str(),
        host.currentLayerName().c_str());
    return;
  }
  const std::string name = stack.back();
  stack.pop_back();
  // Going back passes 0 for layered, as if the parameter were absent.
  host.switchMessageLayer(block, name, 0);
}

void glyphTag(CTextHost& host, const CScriptBlock& block, bool /*replay*/) {
  CGlyphInfo& info = host.glyphInfo();
  CRendererHost& drawing = host.rendererHost();
  // A click glyph exists only when a layer is named, and its layer is hidden until the glyph is
  // shown.
  info.hasClickGlyph = block.has("layer");
  info.clickLayer = paramText(block, "layer");
  if (info.hasClickGlyph) drawing.setLayerVisible(info.clickLayer, false);
  if (block.has("left")) info.left = paramInt(block, "left");
  if (block.has("top")) info.top = paramInt(block, "top");
  // Without rplayer, the page glyph copies the click glyph, and its position too.
  if (!block.has("rplayer")) {
    info.hasPageGlyph = info.hasClickGlyph;
    info.pageLayer = info.clickLayer;
    info.rpleft = info.left;
    info.rptop = info.top;
  } else {
    info.hasPageGlyph = true;
    info.pageLayer = paramText(block, "rplayer");
    drawing.setLayerVisible(info.pageLayer, false);
    if (block.has("rpleft")) info.rpleft = paramInt(block, "rpleft");
    if (block.has("rptop")) info.rptop = paramInt(block, "rptop");
  }
  // Homing changes only when the tag gives it.
  if (block.has("homing")) info.homing = paramBool(block, "homing", true);
}

}  // namespace

bool addTextTags(CTagTable& tags, CTextHost& host) {
  // linkreset and linkenable share one handler.
  const std::vector<STagDeclaration> family = {
      {"print", onHost(host, printTag)},
      {"rt", onHost(host, rtTag)},
      {"rp", onHost(host, rpTag)},
      {"ruby", onHost(host, rubyTag)},
      {"/ruby", onHost(host, endRubyTag)},
      {"font", onHost(host, fontTag)},
      {"/font", onHost(host, endFontTag)},
      {"fontinit", onHost(host, fontinitTag)},
      {"fontdefault", onHost(host, fontdefaultTag)},
      {"prohibit", onHost(host, prohibitTag)},
      {"indent", onHost(host, indentTag)},
      {"scein", onHost(host, sceinTag)},
      {"sceout", onHost(host, sceoutTag)},
      {"scetween", onHost(host, scetweenTag)},
      {"link", onHost(host, linkTag)},
      {"/link", onHost(host, endLinkTag)},
      {"linkreset", onHost(host, linkenableTag)},
      {"linkenable", onHost(host, linkenableTag)},
      {"linkdisable", onHost(host, linkdisableTag)},
      {"chgmsg", onHost(host, chgmsgTag)},
      {"/chgmsg", onHost(host, endChgmsgTag)},
      {"glyph", onHost(host, glyphTag)},
  };
  // The result is the table's answer for the whole family, registered under this file's name.
  return tags.add("text/text_tags", family);
}

}  // namespace velmora
