/*
 * Binds the engine's key roles to key codes. The constructor fills each role from a default table.
 * triggered and held test a role against the input each frame. save and load move the bindings
 * through the serializer as a map from role to a set of codes, with the turned-on wheel directions
 * folded in as pseudo-keys.
 */
#include "engine/velmora_key_config.h"

#include <map>
#include <set>
#include <vector>

#include "input/input.h"

namespace velmora {

namespace {

constexpr int kEnter = 0x0D;
constexpr int kAlt = 0x12;

// The keys that end hiding, also used to stop auto mode (with stopByClick) and command skip.
const std::vector<int> kAnyKey = {0x01, 0x89, 0x0D, 0x02, 0x1B, 0x20,
                                  0x88, 0x26, 0x28, 0x41, 0x10, 0x11};

}  // namespace

CVelmoraKeyConfig::CVelmoraKeyConfig(CInput& input) : CKeyConfig(input) {
  setDefaults();
}

void CVelmoraKeyConfig::setDefaults() {
  const std::map<int, std::vector<int>> defaults = {
      {kRoleDecide, {0x01, 0x89, 0x0D}},
      {kRoleRclickOpen, {0x02, 0x1B}},
      {kRoleRclickLeave, {0x02, 0x1B}},
      {kRoleHide, {0x20}},
      {kRoleEndHide, kAnyKey},
      {kRoleBacklogOpen, {0x88, 0x26}},
      {kRoleBacklogClose, {0x02, 0x1B}},
      {kRoleBacklogBack, {0x88, 0x26}},
      {kRoleBacklogForward, {0x89, 0x28}},
      {kRoleAutoModeOn, {0x41}},
      {kRoleAutoStopByClick, kAnyKey},
      {kRoleAutoStop, {0x02, 0x1B, 0x20, 0x88, 0x26, 0x28, 0x41, 0x10, 0x11}},
      {kRoleCommandSkipOn, {0x10}},
      {kRoleCommandSkipStop, kAnyKey},
      {kRoleControlSkip, {0x11}},
  };
  for (const auto& [role, keys] : defaults) {
    // Clearing first makes the default list replace a role's current keys instead of adding to
    // them.
    clearRole(role);
    for (int key : keys) addKey(role, key);
  }
}

bool CVelmoraKeyConfig::triggered(int role) {
  if (hasWheelUp(role) && m_input.wheel(true)) return true;
  if (hasWheelDown(role) && m_input.wheel(false)) return true;
  const bool altHeld = m_input.down(kAlt);
  for (int key : keys(role)) {
    // Only Enter is skipped while Alt is down, so another key of the same role still triggers.
    if (key == kEnter && altHeld) continue;
    if (m_input.pressed(key)) return true;
  }
  return false;
}

bool CVelmoraKeyConfig::held(int role) {
  return roleHeld(role);
}

void CVelmoraKeyConfig::save(CSerializer& serializer) const {
  std::map<std::int32_t, std::set<std::int32_t>> roles;
  // A set drops duplicate codes within a role.
  for (const auto& [role, keys] : m_keys) roles[role].insert(keys.begin(), keys.end());
  for (const auto& [role, on] : m_wheelUp)
    if (on) roles[role].insert(CInput::kWheelUp);
  for (const auto& [role, on] : m_wheelDown)
    if (on) roles[role].insert(CInput::kWheelDown);
  serializer.write(kFieldRoles, roles);
}

void CVelmoraKeyConfig::load(CSerializer& serializer) {
  std::map<std::int32_t, std::set<std::int32_t>> roles;
  // Without a saved roles field, the current bindings stay. Roles missing from the saved map also
  // keep their keys, because only the saved roles are cleared.
  if (!serializer.read(kFieldRoles, roles)) return;
  for (const auto& [role, keys] : roles) {
    clearRole(role);
    for (std::int32_t key : keys) addKey(role, key);
  }
}

}  // namespace velmora
