// The click-wait glyph: shown when a click wait finds the text fully displayed, hidden when the
// wait ends. A homing glyph follows the end of the text through the glyph holder; another one is
// only made visible where it stands.
#include "display/renderer_host.h"
#include "display/velmora_layer.h"
#include "engine/velmora.h"
#include "text/glyph_holder.h"
#include "text/linkable_text_layer.h"
#include "text/text_host.h"

namespace velmora {

bool CTextHost::nextTagIs(const char* name) const {
  const CVelmora::CCaret& caret = m_engine.caret();
  if (!caret.pendingTags.empty()) return caret.pendingTags.front().name == name;
  const std::vector<CScriptBlock>* blocks = m_engine.scriptBlocks(caret.file);
  if (blocks == nullptr || caret.index < 0 ||
      static_cast<std::size_t>(caret.index) >= blocks->size())
    return false;
  return (*blocks)[static_cast<std::size_t>(caret.index)].name == name;
}

void CTextHost::showGlyph() {
  if (!m_shownGlyph.empty()) return;
  const CGlyphInfo& info = glyphInfo();
  const bool page = nextTagIs("rp");
  const bool has = page ? info.hasPageGlyph : info.hasClickGlyph;
  const std::string& id = page ? info.pageLayer : info.clickLayer;
  if (!has || id.empty()) return;
  m_shownGlyph = id;
  m_shownHoming = info.homing;
  if (!info.homing) {
    m_rendererHost.setLayerVisible(id, true);
    return;
  }
  const std::shared_ptr<CVelmoraLayer> node = m_rendererHost.findForEdit(id);
  if (!node) return;
  node->setLeft(page ? info.rpleft : info.left);
  node->setTop(page ? info.rptop : info.top);
  m_rendererHost.setLayerVisible(id, false);
  m_glyphHolder->hold(node);
  m_current->setGlyph(m_glyphHolder);
}

void CTextHost::hideGlyph() {
  if (m_shownGlyph.empty()) return;
  if (m_shownHoming) {
    m_glyphHolder->release();
    // The glyph may stand on another layer than the current one when the layer changed.
    for (auto& [name, entry] : m_layers) entry.layer->setGlyph(nullptr);
  }
  m_rendererHost.setLayerVisible(m_shownGlyph, false);
  m_shownGlyph.clear();
}

}  // namespace velmora
