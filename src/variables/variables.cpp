/*
 * Stores variants in a hash map keyed by exact name. Every read goes through the virtual find, so
 * a subclass that overrides find changes what getInt and getString see. Writes always create or
 * update the entry in this map.
 */
#include "variables/variables.h"

namespace velmora {

CVariant* CVariables::findOwn(const std::string& name) {
  auto found = m_variables.find(name);
  return found == m_variables.end() ? nullptr : &found->second;
}

CVariant* CVariables::find(const std::string& name) {
  return findOwn(name);
}

std::int32_t CVariables::getInt(const std::string& name) {
  const CVariant* value = find(name);
  return value ? value->getInt() : 0;
}

std::string CVariables::getString(const std::string& name) {
  const CVariant* value = find(name);
  return value ? value->getString() : std::string();
}

bool CVariables::setInt(const std::string& name, std::int32_t number) {
  // For a new name, operator[] first default-constructs the integer 0 and then sets the value.
  m_variables[name].setInt(number);
  return false;
}

bool CVariables::setString(const std::string& name, const std::string& text) {
  m_variables[name].setString(text);
  return false;
}

void CVariables::erase(const std::string& name) {
  if (name.empty()) {
    m_variables.clear();
    return;
  }
  // An exact match removes only that entry. Only when no such entry exists is the name treated as
  // a family, so erasing "a" while both "a" and "a.0" exist leaves "a.0".
  if (m_variables.erase(name) != 0) return;
  const std::string prefix = name + ".";
  for (auto it = m_variables.begin(); it != m_variables.end();) {
    if (it->first.compare(0, prefix.size(), prefix) == 0) {
      it = m_variables.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace velmora
