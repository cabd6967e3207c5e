// CKeyConfig: maps roles (integers the engine defines) to sets of keys. The engine's
// CVelmoraKeyConfig derives from it and fills in its roles and their default keys.
#pragma once

#include <map>
#include <set>

namespace velmora {

class CInput;

class CKeyConfig {
 public:
  explicit CKeyConfig(CInput& input) : m_input(input) {}
  virtual ~CKeyConfig() = default;

  // Binds a key to a role; the wheel pseudo-keys set the role's wheel flags instead.
  void addKey(int role, int key);
  // Unbinds every key and both wheel directions from a role.
  void clearRole(int role);
  // A key of the role was pressed this frame, or a wheel direction of the role was turned.
  bool roleTriggered(int role);
  // A key of the role is down, or a wheel direction of the role was turned.
  bool roleHeld(int role);

  const std::set<int>& keys(int role) const;
  bool hasWheelUp(int role) const;
  bool hasWheelDown(int role) const;

  CInput& input() { return m_input; }

 protected:
  CInput& m_input;
  std::map<int, std::set<int>> m_keys;
  std::map<int, bool> m_wheelUp;
  std::map<int, bool> m_wheelDown;
};

}  // namespace velmora
