/*
 * Lays text out into lines of blocks and draws them. print cuts a string into units, and addUnit
 * turns each unit into a block on the current line, or reports a unit too wide for a line or a
 * page that is full. newLine closes a line and starts the next one, indented when an indent is
 * open. Layout is redone on the next draw or input pass whenever m_laidOut is cleared. The layer
 * also keeps the line-break prohibition sets, the indent stacks, the place of the click-wait glyph
 * and the ids of its tweens.
 */
#include "text/text_layer.h"

#include <algorithm>
#include <utility>

#include "display/tween_registry.h"
#include "fonts/font_renderer.h"
#include "text/kinsoku.h"
#include "text/text_one_line.h"

namespace velmora {

CTextLayer::CTextLayer(std::shared_ptr<CFontRenderer> font, IGraphicsRenderer* renderer,
                       CTweenRegistry& tweens, std::mt19937& random)
    : m_font(std::move(font)), m_glyphs(renderer), m_tweens(tweens), m_random(random) {
  // The layer starts with one empty line, so currentLine() has a line to return.
  m_lines.push_back(std::make_unique<COneLine>());
}

CTextLayer::~CTextLayer() {
  // The tweens write through pointers to the characters and blocks that go away with the layer.
  stopTweens(m_inTweens);
  stopTweens(m_outTweens);
}

void CTextLayer::drawPass(const CMatrix2D& matrix, float alpha) {
  // Layout runs before the base pass so the children it visits already have their positions.
  if (!m_laidOut) layout();
  CDisplayObject::drawPass(matrix, alpha);
}

void CTextLayer::inputPass(const CMatrix2D& matrix, float alpha) {
  if (!m_laidOut) layout();
  CDisplayObject::inputPass(matrix, alpha);
}

void CTextLayer::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  // Old lines are drawn first, so the current lines are drawn over them.
  for (const LinePtr& line : m_oldLines) line->drawPass(worldMatrix, alpha);
  for (const LinePtr& line : m_lines) line->drawPass(worldMatrix, alpha);
}

void CTextLayer::onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  for (const LinePtr& line : m_oldLines) line->inputPass(worldMatrix, alpha);
  for (const LinePtr& line : m_lines) line->inputPass(worldMatrix, alpha);
}

std::int32_t CTextLayer::getTextWidth() const {
  std::int32_t width = 0;
  for (std::size_t i = 0; i <= m_currentLine && i < m_lines.size(); ++i)
    width = std::max(width, m_lines[i]->width);
  return width;
}

std::int32_t CTextLayer::getTextHeight() const {
  return m_currentY + currentLine().height;
}

void CTextLayer::setEncoding(std::int32_t encoding) {
  m_encoding = encoding;
  if (m_font) m_font->setEncoding(encoding);
  // The default prohibition sets depend on the encoding, so they are rebuilt for it.
  resetProhibit();
}

void CTextLayer::setProhibit(const std::set<std::string>& head, const std::set<std::string>& foot) {
  // An empty set selects the default for the encoding, so a set can never be made empty.
  m_head = head.empty() ? defaultHeadSet(m_encoding) : head;
  m_foot = foot.empty() ? defaultFootSet(m_encoding) : foot;
}

void CTextLayer::resetProhibit() {
  setProhibit({}, {});
}

void CTextLayer::setIndent(const std::map<std::string, std::string>& pairs, std::int32_t range,
                           bool nest) {
  m_indentPairs = pairs;
  m_indentRange = range;
  m_indentNest = nest;
}

void CTextLayer::setProperty(const CProperty& property) {
  m_property = property;
  m_laidOut = false;
}

// On failure, *stop gets the offset of the first unit not laid out, and the earlier units stay on
// the page. Example: "abc" failing at "c" gives stop 2.
std::int32_t CTextLayer::print(std::string_view text, std::size_t* stop) {
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t length = printUnitLength(text, position, m_encoding, kMaxWordBytes);
    const std::int32_t result = addUnit(text.substr(position, length), std::string_view());
    if (result == kUnitTooWide || result == kPageFull) {
      if (stop != nullptr) *stop = position;
      return result;
    }
    position += length;
  }
  return m_characterCount;
}

std::int32_t CTextLayer::addUnit(std::string_view unit, std::string_view ruby) {
  if (unit == "\n") {
    newLine();
    return m_characterCount;
  }
  // createBlock may raise the character count, so the count is put back whenever the block is
  // refused.
  const std::int32_t saved = m_characterCount;
  BlockPtr block = createBlock(unit, ruby);
  if (block->width > m_property.width) {
    m_characterCount = saved;
    return kUnitTooWide;
  }
  // The flags are read before the block is moved into the line.
  const bool opener = block->hasFlag(kBlockIndentOpener);
  const bool closer = block->hasFlag(kBlockIndentCloser);
  if (addBlock(std::move(block)) == kOverflow) {
    m_characterCount = saved;
    // A page that holds no text yet cannot take the block on any page: asking for a new page
    // would only bring the same overflow back.
    return pageHoldsNoText() ? kUnitTooWide : kPageFull;
  }
  if (opener) {
    // A range of 0 means no limit. With a range of 4, an opener that is the line's 6th character
    // opens no indent.
    const bool pastRange = m_indentRange != 0 && currentLine().characterCount > m_indentRange;
    if (!pastRange && (m_closerStack.empty() || m_indentNest)) {
      // The indent is the line's width after the opener. Its closer text comes from the pairs map,
      // or is empty when the opener is not listed.
      m_indentStack.push_back(currentLine().width);
      const auto pair = m_indentPairs.find(std::string(unit));
      m_closerStack.push_back(pair != m_indentPairs.end() ? pair->second : std::string());
    }
  } else if (closer && !m_closerStack.empty()) {
    m_closerStack.pop_back();
    m_indentStack.pop_back();
  }
  return m_characterCount;
}

void CTextLayer::newLine() {
  m_laidOut = false;
  m_afterNewLine = true;
  advanceLine();
  if (!m_indentStack.empty()) currentLine().pushBlock(makeIndentSpacer());
}

void CTextLayer::advanceLine() {
  // The line is aligned before its height moves the y position down to where the next line starts.
  currentLine().align(m_property);
  m_currentY += currentLine().height;
  m_lines.push_back(createLine());
  m_currentLine = m_lines.size() - 1;
}

CTextLayer::BlockPtr CTextLayer::makeIndentSpacer() {
  BlockPtr spacer = createBlock(std::string_view(), std::string_view());
  spacer->width = m_indentStack.empty() ? 0 : m_indentStack.back();
  return spacer;
}

bool CTextLayer::holdsOnlySpacer(const COneLine& line) const {
  // A line holding only the indent spacer counts as empty, and only while an indent is open.
  return line.blocks.size() == 1 && line.blocks.front()->isEmpty() && !m_indentStack.empty();
}

bool CTextLayer::pageHoldsNoText() const {
  // Only the first line counts as an empty page: below empty lines a new page has more room.
  if (m_currentLine != 0) return false;
  for (const LinePtr& line : m_lines) {
    for (const BlockPtr& block : line->blocks) {
      if (!block->isEmpty()) return false;
    }
  }
  // Blocks carried over also count as text on the page.
  return m_carried.empty();
}

namespace {

// The width of a glyph object: the boxes it covers when drawn without a transform.
std::int32_t glyphWidth(IDisplayObject& glyph) {
  std::vector<SBounds> bounds;
  glyph.collectBounds(bounds, CMatrix2D(), false);
  if (bounds.empty()) return 0;
  float minX = bounds.front().minX;
  float maxX = bounds.front().maxX;
  for (const SBounds& b : bounds) {
    minX = std::min(minX, b.minX);
    maxX = std::max(maxX, b.maxX);
  }
  // The +1 makes the width count both edge pixels: minX 0 and maxX 15 give 16.
  return static_cast<std::int32_t>(maxX - minX + 1.0f);
}

}  // namespace

void CTextLayer::setGlyph(std::shared_ptr<IDisplayObject> glyph) {
  // The glyph is detached from every line and block first, so it stands in at most one place; a
  // null glyph only detaches.
  for (const LinePtr& line : m_lines) {
    line->attachGlyph(nullptr);
    for (const BlockPtr& block : line->blocks) block->attachGlyph(nullptr);
  }
  if (!glyph) return;
  COneLine& line = currentLine();
  if (line.blocks.empty()) {
    line.attachGlyph(std::move(glyph));
    return;
  }
  const std::int32_t width = glyphWidth(*glyph);
  // Example: a line width of 600, a line of 590 and a glyph of 16 give 606, which does not fit. If
  // hung is set, the glyph still goes after the last block; otherwise it goes under the first
  // block.
  if (width + line.width <= m_property.width ||
      (m_property.hung && line.width <= m_property.width)) {
    COneBlock& last = *line.blocks.back();
    last.attachGlyph(std::move(glyph), last.width, 0);
  } else {
    COneBlock& first = *line.blocks.front();
    first.attachGlyph(std::move(glyph), 0, first.height);
  }
}

void CTextLayer::startTween(std::unique_ptr<ITween> tween, CTweenIds& ids) {
  if (!tween) return;
  ids.push_back(m_tweens.registerTween(std::move(tween)));
}

void CTextLayer::stopTweens(CTweenIds& ids) {
  // Stopping and finishing both forget the ids, so a list is never stopped or finished twice.
  for (std::int32_t id : ids) m_tweens.stopTween(id);
  ids.clear();
}

void CTextLayer::finishTweens(CTweenIds& ids) {
  for (std::int32_t id : ids) m_tweens.finishTween(id);
  ids.clear();
}

}  // namespace velmora
