/*
 * Keeps tag entries in a map keyed by name, refuses duplicate names, and answers lookups and the
 * required-parameter check.
 */
#include "tags/tag_table.h"

namespace velmora {

bool CTagTable::add(STagEntry entry) {
  // The name is copied before `entry` is moved into the map, so the key never comes from a
  // moved-from string. On a duplicate, emplace leaves the map unchanged and reports false, hence
  // the negation.
  const std::string name = entry.name;
  return !m_entries.emplace(name, std::move(entry)).second;
}

bool CTagTable::add(const std::string& owner, const std::vector<STagDeclaration>& family) {
  bool failed = false;
  for (const STagDeclaration& declaration : family) {
    // A duplicate only sets the flag, and the loop goes on to add the rest of the family.
    if (add(STagEntry{declaration.name, declaration.handler, declaration.required, owner}))
      failed = true;
  }
  return failed;
}

const STagEntry* CTagTable::find(const std::string& name) const {
  auto found = m_entries.find(name);
  return found == m_entries.end() ? nullptr : &found->second;
}

bool hasRequiredParameters(const STagEntry& entry, const CScriptBlock& block) {
  for (const std::string& key : entry.required)
    if (!block.has(key)) return false;
  return true;
}

}  // namespace velmora
