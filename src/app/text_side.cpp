/*
 * Owns the font source and the text host that points at it. The font source is declared first, so
 * it is destroyed after the host.
 */
#include "app/text_side.h"

#include "display/renderer_host.h"
#include "engine/velmora.h"
#include "platform/fontconfig/fontconfig_font_source.h"
#include "text/text_host.h"

namespace velmora {

CTextSide::CTextSide(CVelmora& engine, CRendererHost& drawing)
    : m_engine(engine),
      m_drawing(drawing),
      m_installedFonts(std::make_unique<CFontconfigFontSource>()),
      m_host(std::make_unique<CTextHost>(engine, drawing, m_installedFonts.get())) {
  m_engine.attachTextHost(m_host.get());
  m_drawing.setMessageLayerSource(m_host.get());
}

CTextSide::~CTextSide() {
  // Detaching before the members go leaves neither side holding the host.
  m_drawing.setMessageLayerSource(nullptr);
  m_engine.attachTextHost(nullptr);
}

std::string CTextSide::textDump() const {
  return m_host->formatTextDump();
}

}  // namespace velmora
