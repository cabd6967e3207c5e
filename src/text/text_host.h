// CTextHost: the engine's text side. It owns the message layers (by name, the current one, the
// chgmsg stack), the font stacks and the default font property, the ruby being collected, the
// transition lists of every layer, the click-wait glyph settings and the glyph being shown, the
// message history of each page, and the font context all layers share. The shell creates it
// after the engine and the renderer host and attaches it to both (attachTextHost,
// setMessageLayerSource); it adds the message tags to the engine's table.
//
// What lives where:
//   text_host.cpp            the registry of message layers, the engine's calls, the var
//                            functions, the message-layer pass
//   text_host_glyph.cpp      showGlyph and hideGlyph
//   text_host_tags.cpp       text runs, ruby and the page break with its failures and history
//   text_tags.cpp            the message tags themselves
//   text_tag_parameters.cpp  how `font`, `fontdefault` and `scetween` read their parameters
//   text_dump.cpp            the laid-out text as the `text` session action writes it
//   message_text_layer.h     the text layer of a message layer (a linkable layer)
//   glyph_info.h             the glyph settings of a layer; glyph_holder.h carries a homing glyph
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/message_layer_source.h"
#include "engine/text_host_interface.h"
#include "script/script_block.h"
#include "text/font_property.h"
#include "text/glyph_info.h"
#include "text/text_tween_info.h"

namespace velmora {

class CVelmora;
class CRendererHost;
class CVelmoraLayer;
class CLinkableTextLayer;
class CFontContext;
class IFontSource;
class CGlyphHolder;

class CTextHost final : public ITextHost, public IMessageLayerSource {
 public:
  // One message layer: its text layer and the node that stands for it (in the layer tree when
  // layered; otherwise drawn in the message-layer pass and found by "~NAME" ids).
  struct SMessageLayer {
    std::shared_ptr<CLinkableTextLayer> layer;
    std::shared_ptr<CVelmoraLayer> node;
    bool layered = false;
  };

  // What a page of a message layer began with, for the backlog and for rebuilding the page.
  struct SMessageHistory {
    std::vector<CFontProperty> pageFonts;  // the font stack when the page began
    CScriptBlock prohibit;                 // the page's last `prohibit` (empty name: none)
    CScriptBlock indent;                   // the page's last `indent`
    CScriptBlock pageProhibit;             // those in force when the page began
    CScriptBlock pageIndent;
  };

  // The four transition lists of the message layers, by list name.
  enum ETransitionList { kListIn = 0, kListOut, kListShow, kListHide, kListCount };

  // `installedFonts` (may be null) lists the machine's fonts; it must outlive the host.
  CTextHost(CVelmora& engine, CRendererHost& rendererHost, IFontSource* installedFonts);
  ~CTextHost() override;
  CTextHost(const CTextHost&) = delete;
  CTextHost& operator=(const CTextHost&) = delete;

  // --- ITextHost ---------------------------------------------------------------------------
  void reset() override;
  std::string currentLayerName() const override { return m_currentName; }
  void print(const CScriptBlock& block, bool replay) override;
  void recordMessageTag(const CScriptBlock& block) override { record(block, false); }
  void revealNewText(bool withTransitions) override;
  bool isInTransitionDone() override;
  bool isOutTransitionDone() override;
  void finishInTransitions() override;
  void showGlyph() override;
  void hideGlyph() override;
  void hideMessageLayers() override;
  void showMessageLayers() override;
  std::int32_t currentLayerTextWidth() override;
  std::int32_t currentLayerTextHeight() override;
  bool writeMessageTags(const std::string& id, bool allFonts, const std::string& name,
                        CVelmoraVariables& variables) override;
  void writeFontFamilies(bool monospace, bool vertical, const std::string& name,
                         CVelmoraVariables& variables) override;
  // text_host_save.cpp
  void writeSaveFields(CSerializer& serializer, ESaveGroup group) const override;
  bool readSaveFields(CSerializer& serializer, bool apply) override;
  void restoreAfterLoad(const std::string& currentName) override;

  // --- IMessageLayerSource -----------------------------------------------------------------
  std::shared_ptr<CVelmoraLayer> findMessageLayer(const std::string& name) override;
  void messageLayerPass(const CMatrix2D& screenMatrix, bool draw) override;

  // --- What the message tags use -----------------------------------------------------------
  CVelmora& engine() { return m_engine; }
  CRendererHost& rendererHost() { return m_rendererHost; }
  CLinkableTextLayer& currentLayer() { return *m_current; }
  // Makes the layer `name` current, creating it when needed; `layered` 1 puts it into the layer
  // tree, -1 takes it out, 0 keeps it where it is.
  void setCurrentMessageLayer(const std::string& name, int layered);
  // Switches to `name` the way `chgmsg` and `/chgmsg` do: a new name gets the default font,
  // s.current_message_layer follows, the change is reported and the glyph is hidden.
  void switchMessageLayer(const CScriptBlock& block, const std::string& name, int layered);
  std::vector<std::string>& chgmsgStack() { return m_chgmsgStack; }

  // Appends `block` to the current layer's page record unless it is replayed.
  void record(const CScriptBlock& block, bool replay);

  CTextProperty& defaultFont() { return m_defaultFont.get(); }
  // The current layer's font stack (created empty when missing).
  std::vector<CFontProperty>& fontStack() { return m_fontStacks[m_currentName]; }
  // Gives the current layer a new property.
  void setLayerProperty(const CTextProperty& property);

  // Ruby collection.
  bool inRuby() const { return m_inRuby; }
  void beginRuby(const std::string& rubyText);
  void appendRubyBody(const std::string& text) { m_rubyBody += text; }
  // Lays the collected ruby out (`/ruby`); reports a failure like `print`.
  void endRuby(const CScriptBlock& block, bool replay);

  // The transition list of the current layer, or null for a name that is none of "in", "out",
  // "show", "hide".
  CTextTweenList* transitionList(const std::string& type);
  const CTextTweenList& currentList(ETransitionList list);
  // The list that is always empty (used while skipping).
  const CTextTweenList& emptyList() const { return m_emptyList; }

  // `rp`: hands the page over, starts the page history again and clears the page.
  void newPage(const CScriptBlock& block, bool replay);
  SMessageHistory& history() { return m_history[m_currentName]; }

  CGlyphInfo& glyphInfo() { return m_glyphInfo[m_currentName]; }

  // --- For the shell and tests ---------------------------------------------------------------
  // The `text` dump of every message layer (see README, "text PATH").
  std::string formatTextDump() const;
  const std::map<std::string, SMessageLayer>& messageLayers() const { return m_layers; }
  const std::shared_ptr<CFontContext>& fontContext() const { return m_fontContext; }

 private:
  SMessageLayer makeMessageLayer(const std::string& name, bool layered);
  void insertIntoTree(const std::string& name, SMessageLayer& entry);
  void reportPrintFailure(const CScriptBlock& block, std::int32_t result, const std::string& rest,
                          const CScriptBlock& again);
  // The tag that runs next: the first queued tag, else the next block of the script.
  bool nextTagIs(const char* name) const;

  CVelmora& m_engine;
  CRendererHost& m_rendererHost;
  IFontSource* m_installedFonts;
  std::shared_ptr<CFontContext> m_fontContext;

  std::map<std::string, SMessageLayer> m_layers;
  std::shared_ptr<CLinkableTextLayer> m_current;
  std::string m_currentName;
  std::vector<std::string> m_chgmsgStack;

  CFontProperty m_defaultFont;
  std::map<std::string, std::vector<CFontProperty>> m_fontStacks;

  bool m_inRuby = false;
  std::string m_rubyBody;
  std::string m_rubyText;

  std::map<std::string, CTextTweenList> m_transitions[kListCount];
  const CTextTweenList m_emptyList;

  std::map<std::string, CGlyphInfo> m_glyphInfo;
  std::string m_shownGlyph;
  bool m_shownHoming = false;
  std::shared_ptr<CGlyphHolder> m_glyphHolder;

  std::map<std::string, SMessageHistory> m_history;
  // The names of the message layers a loaded save put into the layer tree.
  std::vector<std::string> m_loadedLayered;
};

}  // namespace velmora
