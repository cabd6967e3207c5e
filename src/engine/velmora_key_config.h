// CVelmoraKeyConfig: the engine's fifteen key roles on top of the key configuration base, with
// their default keys and the engine's one exception: Enter does not trigger a role while Alt is
// held, because Alt+Enter switches the window to full screen.
#pragma once

#include <cstdint>

#include "files/serializer.h"
#include "input/key_config.h"

namespace velmora {

enum EKeyRole : int {
  kRoleDecide = 0,
  kRoleRclickOpen = 1,
  kRoleRclickLeave = 2,
  kRoleHide = 3,
  kRoleEndHide = 4,
  kRoleBacklogOpen = 5,
  kRoleBacklogClose = 6,
  kRoleBacklogBack = 7,
  kRoleBacklogForward = 8,
  kRoleAutoModeOn = 9,
  kRoleAutoStopByClick = 10,
  kRoleAutoStop = 11,
  kRoleCommandSkipOn = 12,
  kRoleCommandSkipStop = 13,
  kRoleControlSkip = 14,
  kRoleCount = 15,
};

class CVelmoraKeyConfig : public CKeyConfig, public ISerializable {
 public:
  static constexpr std::uint32_t kFieldRoles = 1;

  explicit CVelmoraKeyConfig(CInput& input);

  // Every role back to its default keys.
  void setDefaults();

  // A key of the role went down this frame (Enter not while Alt is held), or a wheel direction
  // of the role was turned; testing a wheel direction consumes its step.
  bool triggered(int role);
  // A key of the role is down.
  bool held(int role);

  // Field 1: role -> key codes, the wheel directions written as their pseudo-key codes.
  void save(CSerializer& serializer) const override;
  void load(CSerializer& serializer) override;
};

}  // namespace velmora
