// CTextSide: the text side of a run — the text host over the engine and its drawing side,
// attached to both while it lives (the engine's text host, the renderer host's message layers)
// and detached when it goes, so neither is left pointing at it.
#pragma once

#include <memory>
#include <string>

namespace velmora {

class CVelmora;
class CRendererHost;
class CTextHost;
class IFontSource;

class CTextSide {
 public:
  // Made after the renderer host and before the engine's boot, which makes the first message
  // layers.
  CTextSide(CVelmora& engine, CRendererHost& drawing);
  ~CTextSide();
  CTextSide(const CTextSide&) = delete;
  CTextSide& operator=(const CTextSide&) = delete;

  CTextHost& host() { return *m_host; }
  // The `text` dump of the session (every message layer's laid-out text).
  std::string textDump() const;

 private:
  CVelmora& m_engine;
  CRendererHost& m_drawing;
  std::unique_ptr<IFontSource> m_installedFonts;
  std::unique_ptr<CTextHost> m_host;
};

}  // namespace velmora
