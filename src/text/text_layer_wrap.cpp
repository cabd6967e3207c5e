// CTextLayer::addBlock: wrapping, page overflow and the kinsoku moves (carrying foot-prohibited
// blocks to the next line, hanging and pulling down head-prohibited ones).
#include <algorithm>
#include <utility>

#include "text/text_layer.h"
#include "text/text_one_line.h"

namespace velmora {

namespace {

// Far more than any real line needs (each level carries, pulls or wraps once); reached only by
// a block that no line could ever take, which is then placed past the edge.
constexpr int kMaxAddDepth = 64;

class CDepthGuard {
 public:
  explicit CDepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~CDepthGuard() { --m_depth; }
  CDepthGuard(const CDepthGuard&) = delete;
  CDepthGuard& operator=(const CDepthGuard&) = delete;

 private:
  int& m_depth;
};

}  // namespace

std::int32_t CTextLayer::addBlock(BlockPtr block) {
  m_laidOut = false;
  CDepthGuard guard(m_addDepth);
  COneLine& line = currentLine();

  // 1. Wrap. An empty line takes any block: wrapping it would start the same empty line again.
  if (line.width + block->width > m_property.width && !line.blocks.empty() &&
      m_addDepth < kMaxAddDepth) {
    // Foot-prohibited blocks at the end go along to the new line, but never so many that only
    // the indent spacer stays behind: that line would be started again and again.
    std::vector<BlockPtr> aside;
    while (line.blocks.size() >= 2 && line.blocks.back()->hasFlag(kBlockFootProhibited) &&
           !(line.blocks.size() == 2 && line.blocks.front()->isEmpty() && !m_indentStack.empty())) {
      aside.push_back(line.popBlock());
    }
    std::reverse(aside.begin(), aside.end());
    advanceLine();
    if (!m_indentStack.empty()) {
      if (m_property.width < m_indentStack.back() + block->width) {
        m_indentStack.pop_back();
        m_closerStack.pop_back();
      } else {
        currentLine().pushBlock(makeIndentSpacer());
      }
    }
    for (std::size_t i = 0; i < aside.size(); ++i) {
      // The carried blocks do not fit on this page: they wait for the next one (clearPage puts
      // them at its start) instead of being lost with the block that overflowed.
      if (m_currentY + aside[i]->height > m_property.height) {
        for (std::size_t j = i; j < aside.size(); ++j) m_carried.push_back(std::move(aside[j]));
        return kOverflow;
      }
      addBlock(std::move(aside[i]));
    }
    return addBlock(std::move(block));
  }

  // 2. Overflow.
  if (m_currentY + block->height > m_property.height) return kOverflow;

  // 3. Head prohibition at the start of a line.
  if (m_currentLine > 0 && block->hasFlag(kBlockHeadProhibited) &&
      (line.blocks.empty() || holdsOnlySpacer(line)) && m_addDepth < kMaxAddDepth) {
    COneLine& previous = *m_lines[m_currentLine - 1];
    if (m_property.hung && !m_pulledDown && previous.width != 0 &&
        previous.width <= m_property.width) {
      previous.pushBlock(std::move(block));
      previous.align(m_property);
      return kPlaced;
    }
    // Pulling down the previous line's last block; not when it would overflow the page here.
    if (previous.blocks.size() > 1 &&
        m_currentY + previous.blocks.back()->height <= m_property.height) {
      m_pulledDown = true;
      addBlock(previous.popBlock());
      previous.align(m_property);
      return addBlock(std::move(block));
    }
  }

  // 4. Placement.
  m_pulledDown = false;
  line.pushBlock(std::move(block));
  return kPlaced;
}

}  // namespace velmora
