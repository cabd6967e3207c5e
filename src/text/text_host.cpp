/*
 * Keeps the registry of named message layers, each a CMessageTextLayer wrapped in a single-version
 * CVelmoraLayer node, and routes the engine's text calls to the current one.
 * setCurrentMessageLayer finds or makes a layer and can move its node into or out of the
 * renderer's root tree. reset rebuilds the state with two layers, backlog and the unnamed one,
 * plus a default font. Per-layer state sits in maps keyed by layer name: font stacks, transition
 * lists, recorded tags in the save data and the history. messageLayerPass hands the pointer to
 * every visible layer, then draws or feeds input only to the layers kept out of the tree.
 */
#include "text/text_host.h"

#include <algorithm>
#include <cassert>

#include "display/renderer_host.h"
#include "display/velmora_layer.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "files/pack_file.h"
#include "fonts/font_context.h"
#include "fonts/font_renderer.h"
#include "input/input.h"
#include "platform/font_source.h"
#include "text/glyph_holder.h"
#include "text/linkable_text_layer.h"
#include "text/message_text_layer.h"
#include "text/text_one_char.h"
#include "text/text_tags.h"

namespace velmora {

CTextHost::CTextHost(CVelmora& engine, CRendererHost& rendererHost, IFontSource* installedFonts)
    : m_engine(engine), m_rendererHost(rendererHost), m_installedFonts(installedFonts) {
  // Every layer's font renderer made in makeMessageLayer shares this context.
  m_fontContext = std::make_shared<CFontContext>(std::make_shared<CVelmoraPackFileFactory>(),
                                                 rendererHost.loadersPointer(),
                                                 &rendererHost.renderer(), installedFonts);
  m_glyphHolder = std::make_shared<CGlyphHolder>();
  // A name declared twice is a defect of the families, never of a game.
  [[maybe_unused]] const bool duplicate = addTextTags(engine.tags(), *this);
  // In builds without asserts the result is unused.
  assert(!duplicate);
  // reset comes last because it releases the glyph holder and makes layers through the font
  // context.
  reset();
}

CTextHost::~CTextHost() {
  m_glyphHolder->release();
  for (auto& [name, entry] : m_layers) {
    // Only nodes the host placed in the root tree are removed from it; the rest go with the map.
    if (entry.layered) m_rendererHost.root().insert(name, nullptr);
  }
}

// --- The registry ------------------------------------------------------------------------------

void CTextHost::reset() {
  m_glyphHolder->release();
  m_shownGlyph.clear();
  for (auto& [name, entry] : m_layers) {
    // Tree nodes are detached before the map forgets them; otherwise the root would still hold
    // them.
    if (entry.layered) m_rendererHost.root().insert(name, nullptr);
  }
  m_layers.clear();
  m_current.reset();
  m_currentName.clear();
  m_chgmsgStack.clear();
  m_defaultFont = CFontProperty();
  m_fontStacks.clear();
  m_inRuby = false;
  m_rubyBody.clear();
  m_rubyText.clear();
  for (auto& lists : m_transitions) lists.clear();
  m_glyphInfo.clear();
  m_history.clear();

  // backlog is made first and the unnamed layer second, so the unnamed layer ends up current; -1
  // keeps a new layer out of the tree.
  setCurrentMessageLayer("backlog", -1);
  setCurrentMessageLayer("", -1);
  // The default font starts the current layer's stack and is recorded as the page's fonts.
  fontStack().push_back(m_defaultFont);
  history().pageFonts = fontStack();
  setLayerProperty(m_defaultFont.get());
  m_engine.variables().setString("s.current_message_layer", m_currentName);
}

CTextHost::SMessageLayer CTextHost::makeMessageLayer(const std::string& name, bool layered) {
  SMessageLayer entry;
  auto font = std::make_shared<CFontRenderer>(m_fontContext);
  entry.layer = std::make_shared<CMessageTextLayer>(
      font, &m_rendererHost.renderer(), m_rendererHost.tweens(), m_engine.randomGenerator());
  // The layer's encoding is the engine's charset.
  entry.layer->setEncoding(m_engine.charset());
  // The node is single-version: the text layer is never cloned, and what scripts change on it
  // shows at once, in or out of the layer tree.
  entry.node =
      std::make_shared<CVelmoraLayer>(m_rendererHost.rendererPointer(), &m_rendererHost.surfaces(),
                                      &m_rendererHost.tweens(), CLayerSet::kObject, entry.layer);
  entry.node->setSingleVersion(true);
  if (layered) insertIntoTree(name, entry);
  return entry;
}

void CTextHost::insertIntoTree(const std::string& name, SMessageLayer& entry) {
  m_rendererHost.root().insert(name, entry.node);
  entry.layered = true;
}

void CTextHost::setCurrentMessageLayer(const std::string& name, int layered) {
  auto found = m_layers.find(name);
  if (found == m_layers.end()) {
    // For a new layer, only 1 puts it in the tree; any other value keeps it out.
    found = m_layers.emplace(name, makeMessageLayer(name, layered == 1)).first;
  } else if (layered != 0) {
    SMessageLayer& entry = found->second;
    if (entry.layered) {
      m_rendererHost.root().insert(name, nullptr);
      entry.layered = false;
    }
    if (layered == 1) insertIntoTree(name, entry);
  }
  // m_current shares ownership of the layer with the map entry.
  m_current = found->second.layer;
  m_currentName = name;
}

void CTextHost::switchMessageLayer(const CScriptBlock& block, const std::string& name,
                                   int layered) {
  setCurrentMessageLayer(name, layered);
  auto stack = m_fontStacks.find(name);
  // Only the first switch to a name seeds its font stack; later switches keep the layer's own
  // property and stack.
  if (stack == m_fontStacks.end()) {
    setLayerProperty(m_defaultFont.get());
    std::vector<CFontProperty>& fonts = m_fontStacks[name];
    fonts.push_back(m_defaultFont);
    history().pageFonts = fonts;
  }
  m_engine.variables().setString("s.current_message_layer", name);
  m_engine.logMessage(3, "%s(%d): [%s] メッセージレイヤーが %s に変更されました。",
                      m_engine.scriptFileName().c_str(), block.line, block.name.c_str(),
                      name.c_str());
  m_engine.hideGlyph();
}

void CTextHost::setLayerProperty(const CTextProperty& property) {
  m_current->setProperty(property);
}

void CTextHost::record(const CScriptBlock& block, bool replay) {
  // Replays are not recorded, so a replayed tag is not stored twice.
  if (!replay) m_engine.saveData().textRecords()[m_currentName].push_back(block);
}

CTextTweenList* CTextHost::transitionList(const std::string& type) {
  // Types other than these four names give null; the list belongs to the current layer.
  static constexpr const char* kNames[kListCount] = {"in", "out", "show", "hide"};
  for (int list = 0; list < kListCount; ++list) {
    if (type == kNames[list]) return &m_transitions[list][m_currentName];
  }
  return nullptr;
}

const CTextTweenList& CTextHost::currentList(ETransitionList list) {
  return m_transitions[list][m_currentName];
}

// --- The engine's calls ------------------------------------------------------------------------

void CTextHost::revealNewText(bool withTransitions) {
  // Without transitions the layer starts with m_emptyList instead of its in list.
  m_current->startTransitions(withTransitions ? currentList(kListIn) : m_emptyList, true);
}

bool CTextHost::isInTransitionDone() {
  return m_current->isInTransitionDone();
}

bool CTextHost::isOutTransitionDone() {
  return m_current->isOutTransitionDone();
}

void CTextHost::finishInTransitions() {
  m_current->finishInTransitions();
}

void CTextHost::hideMessageLayers() {
  // Resetting first drops transitions still running before the hide list starts.
  m_current->resetTransitions();
  m_current->startTransitions(currentList(kListHide), false);
}

void CTextHost::showMessageLayers() {
  m_current->resetTransitions();
  m_current->startTransitions(currentList(kListShow), false);
}

std::int32_t CTextHost::currentLayerTextWidth() {
  return m_current->getTextWidth();
}

std::int32_t CTextHost::currentLayerTextHeight() {
  return m_current->getTextHeight();
}

namespace {

// A recorded tag as text: its name, then ",key,value" for each parameter in key order, with
// every comma inside a value written as "\,".
std::string tagText(const CScriptBlock& block) {
  std::string text = block.name;
  // Example: tag font with face "a,b" and size "24" gives "font,face,a\,b,size,24" when the keys
  // come in that order.
  for (const auto& [key, value] : block.parameters) {
    text += ',';
    text += key;
    text += ',';
    for (char c : value) {
      // Only commas are escaped; a backslash in a value is written as it is.
      if (c == ',') text += '\\';
      text += c;
    }
  }
  return text;
}

}  // namespace

bool CTextHost::writeMessageTags(const std::string& id, bool allFonts, const std::string& name,
                                 CVelmoraVariables& variables) {
  const TagRecordMap& records = m_engine.saveData().textRecords();
  auto found = records.find(id);
  // False when the layer has no recorded tags; the variables are left untouched.
  if (found == records.end()) return false;
  std::int32_t count = 0;
  // With allFonts the page's fonts come first and the tag numbers continue after them: two fonts
  // and three tags fill .0 to .4 and a size of 5.
  if (allFonts) {
    auto history = m_history.find(id);
    if (history != m_history.end()) {
      for (const CFontProperty& font : history->second.pageFonts)
        variables.setString(name + "." + std::to_string(count++), font.toText());
    }
  }
  for (const CScriptBlock& tag : found->second)
    variables.setString(name + "." + std::to_string(count++), tagText(tag));
  variables.setInt(name + ".size", count);
  return true;
}

void CTextHost::writeFontFamilies(bool /*monospace*/, bool vertical, const std::string& name,
                                  CVelmoraVariables& variables) {
  // The font source tells no pitch, so `monospace` does not narrow the list.
  std::vector<std::string> families;
  if (m_installedFonts) families = m_installedFonts->families(true);
  std::vector<std::string> chosen;
  for (const std::string& family : families) {
    // vertical keeps only names beginning with '@', otherwise only names that don't; empty names
    // are skipped, and a repeated name is kept once, in first-seen order.
    if (family.empty() || (family[0] == '@') != vertical) continue;
    if (std::find(chosen.begin(), chosen.end(), family) == chosen.end()) chosen.push_back(family);
  }
  for (std::size_t i = 0; i < chosen.size(); ++i)
    variables.setString(name + "." + std::to_string(i), chosen[i]);
  variables.setInt(name + ".size", static_cast<std::int32_t>(chosen.size()));
}

// --- Drawing -----------------------------------------------------------------------------------

std::shared_ptr<CVelmoraLayer> CTextHost::findMessageLayer(const std::string& name) {
  auto found = m_layers.find(name);
  // Null for an unknown name; the node is returned whether or not it is in the tree.
  return found == m_layers.end() ? nullptr : found->second.node;
}

void CTextHost::messageLayerPass(const CMatrix2D& screenMatrix, bool draw) {
  if (!draw) {
    // Links answer the pointer in window pixels, the space the layers are drawn into.
    CInput& input = m_engine.input();
    const float x = static_cast<float>(input.clientX());
    const float y = static_cast<float>(input.clientY());
    const bool clicked = input.pressed(CInput::kLeftButton);
    for (auto& [name, entry] : m_layers) {
      // Every visible layer gets the pointer, in the tree or not; hidden layers keep their last
      // hover state.
      if (entry.node->getVisible()) entry.layer->pointerInput(x, y, clicked);
    }
  }
  for (auto& [name, entry] : m_layers) {
    // Layers in the root tree are skipped; only detached ones pass here, through the screen matrix
    // at alpha 255.
    if (entry.layered) continue;
    if (draw)
      entry.node->drawPass(screenMatrix, 255.0f);
    else
      entry.node->inputPass(screenMatrix, 255.0f);
  }
}

}  // namespace velmora
