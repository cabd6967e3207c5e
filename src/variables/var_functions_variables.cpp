// System functions that work on the variables themselves: var_exist, delete, array, random.
#include <algorithm>

#include "variables/system_functions.h"

namespace velmora {

void systemVarExist(CSystemCall& call) {
  const std::string& target = call.text("target");
  bool exists = false;
  if (call.isOn("local")) {
    // Only the current frame counts; without a frame nothing is local.
    const CVelmoraVariables* frame = call.variables().currentLocalFrame();
    exists = frame != nullptr && frame->variables().count(target) != 0;
  } else {
    exists = call.variables().find(target) != nullptr;
  }
  call.setResult(exists ? 1 : 0);
}

void systemDelete(CSystemCall& call) {
  call.variables().erase(call.resultName());
}

void systemArray(CSystemCall& call) {
  call.setResult("size", 0);
}

void systemRandom(CSystemCall& call) {
  const std::uint32_t draw = call.host().drawRandom();
  // A range needs both ends; with one or none the draw itself is the result.
  if (!call.has("min") || !call.has("max")) {
    call.setResult(static_cast<std::int32_t>(draw));
    return;
  }
  // In 64 bits max - min + 1 cannot overflow: the widest range, the whole int32 span, is 2^32.
  // Reversed ends are taken as the same range written the other way round, so the divisor is
  // never zero or negative and the result always lies between the two ends.
  std::int64_t low = call.number("min");
  std::int64_t high = call.number("max");
  if (high < low) std::swap(low, high);
  const std::int64_t range = high - low + 1;
  call.setResult(static_cast<std::int32_t>(low + static_cast<std::int64_t>(draw) % range));
}

}  // namespace velmora
