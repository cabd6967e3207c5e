#include "tags/tag_table.h"

namespace velmora {

void CTagTable::add(const std::string& name, TagHandler handler) {
  m_handlers[name] = std::move(handler);
}

const TagHandler* CTagTable::find(const std::string& name) const {
  auto found = m_handlers.find(name);
  return found == m_handlers.end() ? nullptr : &found->second;
}

}  // namespace velmora
