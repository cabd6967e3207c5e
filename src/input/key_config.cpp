/*
 * Keeps per-role key bindings and answers role queries by asking CInput about the bound keys.
 * addKey never puts the wheel pseudo-keys into a key set; it turns them into per-role flags
 * instead. The queries test those flags through CInput::wheel before they test the ordinary keys.
 */
#include "input/key_config.h"

#include "input/input.h"

namespace velmora {

namespace {

// A role with no entry counts as false, and the find means that reading a flag never inserts an
// entry.
bool flagOf(const std::map<int, bool>& flags, int role) {
  auto found = flags.find(role);
  return found != flags.end() && found->second;
}

}  // namespace

void CKeyConfig::addKey(int role, int key) {
  if (key == CInput::kWheelUp) {
    m_wheelUp[role] = true;
  } else if (key == CInput::kWheelDown) {
    m_wheelDown[role] = true;
  } else {
    m_keys[role].insert(key);
  }
}

void CKeyConfig::clearRole(int role) {
  m_keys.erase(role);
  m_wheelUp.erase(role);
  m_wheelDown.erase(role);
}

// The && tests a direction's flag first, so a role without that flag leaves the wheel step for
// other queries. A role with the flag consumes the step even if the step was meant for another
// role.
bool CKeyConfig::roleTriggered(int role) {
  if (hasWheelUp(role) && m_input.wheel(true)) return true;
  if (hasWheelDown(role) && m_input.wheel(false)) return true;
  for (int key : keys(role)) {
    if (m_input.pressed(key)) return true;
  }
  return false;
}

bool CKeyConfig::roleHeld(int role) {
  if (hasWheelUp(role) && m_input.wheel(true)) return true;
  if (hasWheelDown(role) && m_input.wheel(false)) return true;
  for (int key : keys(role)) {
    if (m_input.down(key)) return true;
  }
  return false;
}

const std::set<int>& CKeyConfig::keys(int role) const {
  static const std::set<int> kNoKeys;
  auto found = m_keys.find(role);
  return found == m_keys.end() ? kNoKeys : found->second;
}

bool CKeyConfig::hasWheelUp(int role) const {
  return flagOf(m_wheelUp, role);
}

bool CKeyConfig::hasWheelDown(int role) const {
  return flagOf(m_wheelDown, role);
}

}  // namespace velmora
