// CTextLayer: layout with the entire transform, pages, and the reveal and hide transitions.
#include <algorithm>
#include <utility>

#include "display/tween_registry.h"
#include "text/text_layer.h"
#include "text/text_one_line.h"

namespace velmora {

void CTextLayer::layout() {
  // Lines before the current one were aligned when they were finished; only the current line still
  // needs it, and only when it holds blocks.
  if (!currentLine().blocks.empty()) currentLine().align(m_property);
  std::int32_t largestWidth = 0;
  std::int32_t totalHeight = 0;
  for (const LinePtr& line : m_lines) {
    line->setLeft(m_property.left);
    // Lines stack down from the property top with no gap: heights of 30 and 30 put them at top and
    // top + 30.
    line->setTop(m_property.top + totalHeight);
    largestWidth = std::max(largestWidth, line->width);
    totalHeight += line->height;
  }
  // With anchorcenter, the entire anchor is the middle of the text. Left alignment with a widest
  // line of 300 gives x 150; right alignment with width 600 gives 600 − 150 = 450; y is half the
  // total height.
  if (m_property.anchorcenter) {
    switch (m_property.align) {
      case kTextAlignLeft:
        m_property.entireanchorx = largestWidth / 2;
        break;
      case kTextAlignRight:
        m_property.entireanchorx = m_property.width - largestWidth / 2;
        break;
      default:
        m_property.entireanchorx = m_property.width / 2;
        break;
    }
    m_property.entireanchory = totalHeight / 2;
  }
  // Blocks are placed only after the anchor has been written into the property that placeBlocks
  // receives.
  for (const LinePtr& line : m_lines) line->placeBlocks(m_property);
  m_laidOut = true;
}

void CTextLayer::collectOrdinals(std::int32_t first, std::vector<double>& body,
                                 std::vector<double>& ruby, std::vector<double>& blocks) const {
  body.clear();
  ruby.clear();
  blocks.clear();
  std::int32_t next = 0;    // the next body ordinal
  std::int32_t before = 0;  // body characters before the block, from the page start
  for (const LinePtr& line : m_lines) {
    for (const BlockPtr& block : line->blocks) {
      // Every block of the page gets a block ordinal, old or new, so blocks stays indexed by block
      // position; only new blocks add body and ruby ordinals.
      blocks.push_back(before);
      before += static_cast<std::int32_t>(block->body.size());
      if (block->firstSequence() < first) continue;
      const double start = next;
      for (std::size_t i = 0; i < block->body.size(); ++i) body.push_back(next++);
      if (block->ruby.empty()) continue;
      // The ruby row is revealed in the time of its body.
      const double step =
          static_cast<double>(block->body.size()) / static_cast<double>(block->ruby.size());
      // A body of 2 under 3 ruby characters gives a step of 2/3, so the ruby ordinals are start,
      // start + 0.67 and start + 1.33.
      for (std::size_t i = 0; i < block->ruby.size(); ++i)
        ruby.push_back(start + static_cast<double>(i) * step);
    }
  }
}

void CTextLayer::startTransitions(const CTweenList& list, bool onlyNew) {
  if (!m_laidOut) layout();
  // With onlyNew false, the count restarts at 0 and every character is tweened again.
  if (!onlyNew) m_revealedCount = 0;
  std::vector<double> body;
  std::vector<double> ruby;
  std::vector<double> blocks;
  collectOrdinals(m_revealedCount, body, ruby, blocks);
  std::vector<double> shuffledBody = body;
  std::vector<double> shuffledRuby = ruby;
  std::vector<double> shuffledBlocks = blocks;
  // One permutation per call is shared by every list item that uses randomdelay.
  std::shuffle(shuffledBody.begin(), shuffledBody.end(), m_random);
  std::shuffle(shuffledRuby.begin(), shuffledRuby.end(), m_random);
  std::shuffle(shuffledBlocks.begin(), shuffledBlocks.end(), m_random);
  for (const CTweenInfo& info : list) {
    // The cursors restart for each list item, so every item walks the ordinals from the beginning.
    std::size_t blockCursor = 0;
    std::size_t bodyCursor = 0;
    std::size_t rubyCursor = 0;
    for (const LinePtr& line : m_lines) {
      line->applyTransition(m_revealedCount, info, info.randomdelay ? shuffledBlocks : blocks,
                            blockCursor, info.randomdelay ? shuffledBody : body, bodyCursor,
                            info.randomdelay ? shuffledRuby : ruby, rubyCursor, *this, m_inTweens);
    }
  }
  // The next onlyNew call begins with the characters created after this point.
  m_revealedCount = m_characterCount;
}

void CTextLayer::finishInTransitions() {
  finishTweens(m_inTweens);
}

void CTextLayer::resetTransitions() {
  finishInTransitions();
  m_laidOut = false;
}

namespace {

bool allEnded(const CTweenRegistry& registry, const CTextLayer::CTweenIds& ids) {
  for (std::int32_t id : ids) {
    ITween* tween = registry.getTween(id);
    // A tween that is no longer in the registry counts as ended; one that is not a
    // TTween<std::int32_t> counts as running.
    if (tween == nullptr) continue;
    // An ended tween stays in the registry until its next update.
    auto* value = dynamic_cast<TTween<std::int32_t>*>(tween);
    if (value == nullptr || !value->ended()) return false;
  }
  return true;
}

}  // namespace

bool CTextLayer::isInTransitionDone() const {
  return allEnded(m_tweens, m_inTweens);
}

bool CTextLayer::isOutTransitionDone() const {
  return allEnded(m_tweens, m_outTweens);
}

void CTextLayer::clearPage(const CTweenList& out) {
  if (m_characterCount == 0 && m_currentLine == 0 && m_carried.empty()) return;
  // Reveal tweens jump to their end before any out tweens start, and earlier out tweens are
  // finished before their old lines are dropped.
  finishInTransitions();
  finishTweens(m_outTweens);
  m_oldLines.clear();
  if (!out.empty()) {
    if (!m_laidOut) layout();
    std::vector<double> body;
    std::vector<double> ruby;
    std::vector<double> blocks;
    collectOrdinals(0, body, ruby, blocks);
    for (const CTweenInfo& info : out) {
      std::size_t blockCursor = 0;
      std::size_t bodyCursor = 0;
      std::size_t rubyCursor = 0;
      for (const LinePtr& line : m_lines) {
        line->applyTransition(0, info, blocks, blockCursor, body, bodyCursor, ruby, rubyCursor,
                              *this, m_outTweens);
      }
    }
    // Without out transitions, the old text is not kept: it vanishes with m_lines.
    m_oldLines = std::move(m_lines);
  }
  m_lines.clear();
  m_laidOut = false;
  m_characterCount = 0;
  m_revealedCount = 0;
  m_currentLine = 0;
  m_currentY = 0;
  m_lines.push_back(createLine());
  // An indent survives the page break.
  if (!m_indentStack.empty()) currentLine().pushBlock(makeIndentSpacer());
  // Blocks an overflow carried off the last page open this one, numbered as its first
  // characters so that the next reveal shows them.
  std::vector<BlockPtr> carried = std::move(m_carried);
  m_carried.clear();
  for (BlockPtr& block : carried) {
    // Carried characters are numbered from 0, body first and then ruby, so the next reveal, which
    // starts at 0, includes them.
    for (const CharPtr& c : block->body) c->setSequence(m_characterCount++);
    for (const CharPtr& c : block->ruby) c->setSequence(m_characterCount++);
    addBlock(std::move(block));
  }
}

}  // namespace velmora
