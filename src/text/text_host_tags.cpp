// What the message tags that lay text out do to the host: text runs, ruby, and the page break
// with its history.
#include <algorithm>
#include <deque>

#include "engine/save_data.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "text/linkable_text_layer.h"
#include "text/text_host.h"

namespace velmora {

namespace {

constexpr const char* kUnitTooWideMessage =
    "%s(%d): このシナリオブロックは単体で一行に収まらないため無視されます。(%s)";
constexpr const char* kPageFullMessage = "%s(%d): メッセージレイヤーがあふれました。(%s)";

}  // namespace

void CTextHost::print(const CScriptBlock& block, bool replay) {
  const std::string data = block.get("data");
  if (m_inRuby) {
    m_rubyBody += data;
    record(block, replay);
    return;
  }
  std::size_t stop = 0;
  const std::int32_t result = m_current->print(data, &stop);
  if (result >= 0) {
    record(block, replay);
    return;
  }
  stop = std::min(stop, data.size());
  // What was laid out before the failing unit stays on the page, so the record keeps it too: a
  // page rebuilt from the record shows what the player saw.
  if (stop > 0) {
    CScriptBlock shown = block;
    shown.parameters["data"] = data.substr(0, stop);
    record(shown, replay);
  }
  const std::string rest = data.substr(stop);
  CScriptBlock again("print", {{"data", rest}}, block.line);
  reportPrintFailure(block, result, rest, again);
}

void CTextHost::beginRuby(const std::string& rubyText) {
  m_inRuby = true;
  m_rubyBody.clear();
  m_rubyText = rubyText;
}

void CTextHost::endRuby(const CScriptBlock& block, bool replay) {
  const std::int32_t result = m_current->addUnit(m_rubyBody, m_rubyText);
  if (result >= 0) {
    m_inRuby = false;
    record(block, replay);
    return;
  }
  // On a full page the ruby state stays: the same `/ruby` lays the ruby out on the next page.
  if (result == CTextLayer::kUnitTooWide) m_inRuby = false;
  reportPrintFailure(block, result, m_rubyBody, block);
}

void CTextHost::reportPrintFailure(const CScriptBlock& block, std::int32_t result,
                                   const std::string& rest, const CScriptBlock& again) {
  const std::string file = m_engine.scriptFileName();
  // A unit that overflows a page holding no text never fits on any page: turning the page for
  // it would wait for clicks forever, so it is dropped like a unit too wide for a line.
  const bool pageEmpty =
      m_current->getCharacterCount() == 0 && m_current->getCurrentLineIndex() == 0;
  if (result == CTextLayer::kUnitTooWide || pageEmpty) {
    if (m_inRuby && block.name == "/ruby") m_inRuby = false;
    m_engine.logMessage(2, kUnitTooWideMessage, file.c_str(), block.line, rest.c_str());
    return;
  }
  m_engine.logMessage(2, kPageFullMessage, file.c_str(), block.line, rest.c_str());
  m_engine.variables().setInt("s.overflowed", 1);
  // They run next, in the order click wait, new page, the rest of the text.
  std::deque<CScriptBlock>& queue = m_engine.caret().pendingTags;
  queue.push_front(again);
  queue.push_front(CScriptBlock("rp", {}, block.line));
  queue.push_front(CScriptBlock("@", {}, block.line));
}

void CTextHost::newPage(const CScriptBlock& block, bool replay) {
  if (!replay) {
    // FIXME: with the backlog switch (or the tag's `backlog`) on, the page and its history go
    // to the backlog with s.backlog.annotation once the backlog exists.
    std::vector<CScriptBlock>& page = m_engine.saveData().textRecords()[m_currentName];
    page.clear();
    SMessageHistory& pageHistory = history();
    pageHistory.pageFonts = fontStack();
    if (!pageHistory.prohibit.name.empty()) {
      pageHistory.pageProhibit = pageHistory.prohibit;
      pageHistory.prohibit = CScriptBlock();
    }
    if (!pageHistory.indent.name.empty()) {
      pageHistory.pageIndent = pageHistory.indent;
      pageHistory.indent = CScriptBlock();
    }
    // A ruby cut by a full page goes on on the new one: its start and body belong to the new
    // page's record, or a page rebuilt from it would end a ruby that never began.
    if (m_inRuby) {
      page.push_back(CScriptBlock("ruby", {{"text", m_rubyText}}, block.line));
      if (!m_rubyBody.empty())
        page.push_back(CScriptBlock("print", {{"data", m_rubyBody}}, block.line));
    }
  }
  m_current->clearPage(m_engine.isSkipping() ? m_emptyList : currentList(kListOut));
}

}  // namespace velmora
