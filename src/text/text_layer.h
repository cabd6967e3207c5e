// CTextLayer: the content of a message layer. A display object that owns lines of blocks of
// characters and lays script text out into them incrementally: every text unit becomes a block
// appended to the current line; lines wrap at the property width, keep forbidden characters off
// line starts and ends (kinsoku), may hang punctuation past the edge, keep the indent of an open
// bracket, stop when the page is full, are aligned when finished and can be turned by 90 degrees
// for vertical writing. Characters appear and vanish through tweens made from transition lists.
//
// The nested line, block and character classes are defined in text_one_line.h,
// text_one_block.h and text_one_char.h; most users need only this header.
//
// Return codes of addBlock: kPlaced / kOverflow. Of print and addUnit: the character count, or
// kUnitTooWide (-1) or kPageFull (-2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_object.h"
#include "display/tween.h"
#include "text/glyph_sprite.h"
#include "text/text_property.h"
#include "text/text_tween_info.h"

namespace velmora {

class CFontRenderer;
class CTweenRegistry;

class CTextLayer : public CDisplayObject {
 public:
  using CProperty = CTextProperty;
  using CTweenInfo = CTextTweenInfo;
  using CTweenList = CTextTweenList;
  class COneChar;
  class COneBlock;
  class COneLine;
  using LinePtr = std::unique_ptr<COneLine>;
  using BlockPtr = std::unique_ptr<COneBlock>;
  using CharPtr = std::unique_ptr<COneChar>;
  // Ids in the tween registry of the tweens a layer started.
  using CTweenIds = std::vector<std::int32_t>;

  // addBlock results.
  static constexpr std::int32_t kPlaced = 0;
  static constexpr std::int32_t kOverflow = 1;
  // print / addUnit failures.
  static constexpr std::int32_t kUnitTooWide = -1;  // one unit wider than the wrap width
  static constexpr std::int32_t kPageFull = -2;     // a block would end below the page height
  // ASCII words longer than this are cut into several units.
  static constexpr std::size_t kMaxWordBytes = 1023;

  // `font` measures and renders glyphs; `renderer` makes the glyph sprites; `tweens` runs the
  // reveal tweens (it is advanced once per frame by its owner and must outlive the layer);
  // `random` shuffles the randomdelay ordinals (the engine's generator). The layer starts with
  // the default property, empty kinsoku sets (setEncoding installs the defaults), no indent
  // pairs and one empty line.
  CTextLayer(std::shared_ptr<CFontRenderer> font, IGraphicsRenderer* renderer,
             CTweenRegistry& tweens, std::mt19937& random);
  ~CTextLayer() override;
  CTextLayer(const CTextLayer&) = delete;
  CTextLayer& operator=(const CTextLayer&) = delete;

  // --- Drawing: both passes lay the text out first when needed, then forward to the old lines
  // and then the lines.
  void drawPass(const CMatrix2D& matrix, float alpha) override;
  void inputPass(const CMatrix2D& matrix, float alpha) override;
  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
  void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

  // --- Text operations.
  // The largest width of the lines up to the current one.
  virtual std::int32_t getTextWidth() const;
  // Current y + the height of the current line.
  virtual std::int32_t getTextHeight() const;
  // 0 Shift_JIS, 1 EUC-JP, 2 UTF-8. The setter reaches the font and resets the kinsoku sets.
  virtual std::int32_t getEncoding() const { return m_encoding; }
  virtual void setEncoding(std::int32_t encoding);
  // Replaces the sets of characters that may not begin (head) and end (foot) a line; an empty
  // set stands for that set's defaults in the layer's encoding.
  virtual void setProhibit(const std::set<std::string>& head, const std::set<std::string>& foot);
  virtual void resetProhibit();
  // Opening character → closing character; an opener after the range-th character of a line
  // starts no indent (0: no limit); with nest, an opener inside an indent starts another level.
  virtual void setIndent(const std::map<std::string, std::string>& pairs, std::int32_t range,
                         bool nest);
  // Places a block (kPlaced) or destroys it when the page is full (kOverflow).
  virtual std::int32_t addBlock(BlockPtr block);
  // Lays `text` out unit by unit. Returns the character count, or kUnitTooWide / kPageFull;
  // then `stop` (when given) receives the byte position of the unit that failed, and the units
  // before it stay laid out.
  virtual std::int32_t print(std::string_view text, std::size_t* stop);
  std::int32_t print(std::string_view text) { return print(text, nullptr); }
  // One unit (a character, a word or a ruby body) with an optional ruby; a single line feed is
  // a line break. Returns the character count, or kUnitTooWide / kPageFull.
  virtual std::int32_t addUnit(std::string_view unit, std::string_view ruby);
  // Explicit line break.
  virtual void newLine();
  // Moves the click-wait glyph after the end of the text; null removes it.
  virtual void setGlyph(std::shared_ptr<IDisplayObject> glyph);
  // Starts a new page; with a non-empty list the old text stays drawn while it plays those
  // ("out") transitions. An untouched page is left as it is.
  virtual void clearPage(const CTweenList& out);
  void clearPage() { clearPage(CTweenList()); }
  // Gives the characters their tweens from a transition list; with onlyNew only the characters
  // added since the last call, otherwise all of them.
  virtual void startTransitions(const CTweenList& list, bool onlyNew);
  // Jumps every reveal tween to its end and forgets them.
  virtual void finishInTransitions();
  // finishInTransitions, and the next draw lays the text out again.
  virtual void resetTransitions();
  virtual bool isInTransitionDone() const;
  virtual bool isOutTransitionDone() const;
  // Factories of the layer's own kinds of lines, blocks and characters.
  virtual LinePtr createLine();
  virtual BlockPtr createBlock(std::string_view unit, std::string_view ruby);
  virtual CharPtr createChar(std::uint32_t code, bool isRuby);
  // Positions lines and blocks, applies the entire transform and sets the laid-out flag.
  virtual void layout();
  // Reveal ordinals of the blocks whose first character's sequence number is at least `first`,
  // in line and block order: one per body character (0, 1, 2, …), one per ruby character
  // (fractions spreading a ruby row over the time of its body); and one per block of the page
  // (the number of body characters before it).
  virtual void collectOrdinals(std::int32_t first, std::vector<double>& body,
                               std::vector<double>& ruby, std::vector<double>& blocks) const;

  // --- Settings and state.
  const CProperty& getProperty() const { return m_property; }
  // Takes a new property (the `font` tag); the next draw lays the text out again.
  void setProperty(const CProperty& property);
  const std::set<std::string>& getHeadSet() const { return m_head; }
  const std::set<std::string>& getFootSet() const { return m_foot; }
  const std::map<std::string, std::string>& getIndentPairs() const { return m_indentPairs; }
  std::int32_t getIndentRange() const { return m_indentRange; }
  bool getIndentNest() const { return m_indentNest; }
  // Depth of the open indents (closers still expected).
  std::size_t getIndentDepth() const { return m_indentStack.size(); }

  // Characters (body and ruby) created on this page; the sequence number of the next one.
  std::int32_t getCharacterCount() const { return m_characterCount; }
  // Characters that already got their reveal transitions.
  std::int32_t getRevealedCount() const { return m_revealedCount; }
  std::size_t getCurrentLineIndex() const { return m_currentLine; }
  std::int32_t getCurrentY() const { return m_currentY; }
  bool isLaidOut() const { return m_laidOut; }
  const std::vector<LinePtr>& getLines() const { return m_lines; }
  const std::vector<LinePtr>& getOldLines() const { return m_oldLines; }
  // Blocks that a page overflow took off the end of the page (foot-prohibited blocks carried
  // along by the wrap that overflowed); the next clearPage puts them at the start of the new
  // page, so no text is lost.
  const std::vector<BlockPtr>& getCarriedBlocks() const { return m_carried; }
  const CTweenIds& getInTweens() const { return m_inTweens; }
  const CTweenIds& getOutTweens() const { return m_outTweens; }

  const std::shared_ptr<CFontRenderer>& getFont() const { return m_font; }
  const CGlyphRenderer& getGlyphRenderer() const { return m_glyphs; }
  CTweenRegistry& getTweenRegistry() const { return m_tweens; }

 protected:
  COneLine& currentLine() { return *m_lines[m_currentLine]; }
  const COneLine& currentLine() const { return *m_lines[m_currentLine]; }
  // True when the first line is current and nothing with characters stands on the page: an
  // overflow there can never be cured by a new page.
  bool pageHoldsNoText() const;
  // Aligns the current line, adds its height to the current y and appends a new empty line.
  void advanceLine();
  // An empty block of the top indent width.
  BlockPtr makeIndentSpacer();
  // Whether the line holds exactly one block, the indent spacer.
  bool holdsOnlySpacer(const COneLine& line) const;
  // Renders the glyph of `code` for a character made by createChar: the sprite, its blend mode
  // and the advance (sprite width plus kerning; 0 without a cell).
  void fillChar(COneChar& character, std::uint32_t code, bool isRuby);
  // Selects the face and size on the font when they (or the style) differ from its selection.
  void selectFont(const std::string& face, std::uint8_t size);
  // Registers a tween in the registry and notes its id in `ids`.
  void startTween(std::unique_ptr<ITween> tween, CTweenIds& ids);
  // Stops (or finishes) every tween of `ids` and forgets them.
  void stopTweens(CTweenIds& ids);
  void finishTweens(CTweenIds& ids);

  std::shared_ptr<CFontRenderer> m_font;
  CGlyphRenderer m_glyphs;
  CTweenRegistry& m_tweens;
  std::mt19937& m_random;
  CProperty m_property;
  std::int32_t m_encoding = 0;
  std::set<std::string> m_head;
  std::set<std::string> m_foot;
  std::map<std::string, std::string> m_indentPairs;
  std::int32_t m_indentRange = 0;
  bool m_indentNest = false;
  std::vector<std::string> m_closerStack;
  std::vector<std::int32_t> m_indentStack;
  bool m_laidOut = false;
  bool m_afterNewLine = false;
  bool m_pulledDown = false;
  std::size_t m_currentLine = 0;
  std::int32_t m_currentY = 0;
  std::int32_t m_characterCount = 0;
  std::int32_t m_revealedCount = 0;
  std::vector<LinePtr> m_lines;
  std::vector<LinePtr> m_oldLines;
  std::vector<BlockPtr> m_carried;
  CTweenIds m_inTweens;
  CTweenIds m_outTweens;
  // Nesting of addBlock: wrapping, carrying and pulling down call it again, a bounded number of
  // times; the bound only guards against a block that could never be placed.
  int m_addDepth = 0;
};

}  // namespace velmora
