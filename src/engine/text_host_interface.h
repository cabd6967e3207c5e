// ITextHost: what the engine asks of its message layers. The text subsystem (message layers,
// fonts, the message tags) builds on the engine, so the engine knows it only through this
// interface. CNullTextHost stands in while no text subsystem is attached: no message layer exists,
// so text is always fully shown and nothing appears on screen.
#pragma once

#include <cstdint>
#include <string>

#include "files/serializer.h"
#include "script/script_block.h"

namespace velmora {

class CVelmoraVariables;

class ITextHost {
 public:
  // The places of a save file where the text side writes its fields, in the file's order.
  enum class ESaveGroup {
    kLayers,   // 12 chgmsg stack, 63 default font, 13/14/59/60 transition lists
    kGlyphs,   // 18 glyph settings
    kPages,    // 25 page font stacks, 66/67 prohibit, 75/76 indent
    kLayered,  // 64 message layers in the layer tree
  };

  virtual ~ITextHost() = default;

  // Save files. The text side writes its fields of one group; reading decodes all of them and,
  // with `apply`, keeps them (false, keeping nothing, when any is damaged); after the engine's
  // own members and the variables are back, restoreAfterLoad rebuilds the message layers by
  // replaying the text records and makes `currentName` current.
  virtual void writeSaveFields(CSerializer& /*serializer*/, ESaveGroup /*group*/) const {}
  virtual bool readSaveFields(CSerializer& /*serializer*/, bool /*apply*/) { return true; }
  virtual void restoreAfterLoad(const std::string& /*currentName*/) {}

  // Boot: every message layer is removed, the font and glyph settings go back to their start
  // values, and the layers "backlog" and "" are made (the empty name ends up current).
  virtual void reset() = 0;
  // The name of the current message layer (the empty name for the start layer).
  virtual std::string currentLayerName() const = 0;

  // A text run of the script (the `print` tag, parameter `data`), laid out in the current
  // message layer. `replay` is the dispatcher's replay flag: a replayed run is not recorded again.
  virtual void print(const CScriptBlock& block, bool replay) = 0;
  // Appends a tag of another subsystem (the voice tags of the sound side) to the current
  // message layer's page record, so the backlog replays it with the page's text. The caller
  // leaves replayed tags out.
  virtual void recordMessageTag(const CScriptBlock& block) = 0;

  // A wait begins: the current layer starts showing the characters added since the last reveal,
  // with its "in" transition list, or all at once when `withTransitions` is false (skipping).
  virtual void revealNewText(bool withTransitions) = 0;
  // True when the current layer has finished showing its text (every "in" transition is done).
  virtual bool isInTransitionDone() = 0;
  // True when every "out" transition of the current layer is done.
  virtual bool isOutTransitionDone() = 0;
  // Shows the rest of the current layer's text at once.
  virtual void finishInTransitions() = 0;

  // The click-wait glyph of the current layer (the page glyph when the next tag is `rp`).
  virtual void showGlyph() = 0;
  virtual void hideGlyph() = 0;

  // The hidden state: the current layer runs its "hide" transitions, or its "show" transitions
  // when the hidden state ends.
  virtual void hideMessageLayers() = 0;
  virtual void showMessageLayers() = 0;

  // get_message_layer_width and get_message_layer_height: the size of the text laid out in the
  // current message layer.
  virtual std::int32_t currentLayerTextWidth() = 0;
  virtual std::int32_t currentLayerTextHeight() = 0;
  // get_message_tags: writes name.0 … and name.size from the recorded text tags of the message
  // layer `id` (with `allFonts`, the page's font stack first). False, writing nothing, when no
  // text tags are recorded for that layer.
  virtual bool writeMessageTags(const std::string& id, bool allFonts, const std::string& name,
                                CVelmoraVariables& variables) = 0;
  // get_font: the installed families that cover Japanese as name.0 … and name.size; with
  // `vertical` only the names beginning with "@", otherwise only the others.
  virtual void writeFontFamilies(bool monospace, bool vertical, const std::string& name,
                                 CVelmoraVariables& variables) = 0;
};

class CNullTextHost final : public ITextHost {
 public:
  void reset() override {}
  std::string currentLayerName() const override { return std::string(); }
  void print(const CScriptBlock& /*block*/, bool /*replay*/) override {}
  void recordMessageTag(const CScriptBlock& /*block*/) override {}
  void revealNewText(bool /*withTransitions*/) override {}
  bool isInTransitionDone() override { return true; }
  bool isOutTransitionDone() override { return true; }
  void finishInTransitions() override {}
  void showGlyph() override {}
  void hideGlyph() override {}
  void hideMessageLayers() override {}
  void showMessageLayers() override {}
  std::int32_t currentLayerTextWidth() override { return 0; }
  std::int32_t currentLayerTextHeight() override { return 0; }
  bool writeMessageTags(const std::string& /*id*/, bool /*allFonts*/, const std::string& /*name*/,
                        CVelmoraVariables& /*variables*/) override {
    return false;
  }
  void writeFontFamilies(bool /*monospace*/, bool /*vertical*/, const std::string& /*name*/,
                         CVelmoraVariables& /*variables*/) override {}
};

}  // namespace velmora
