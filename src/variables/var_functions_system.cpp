// System functions about the machine and the time: date, unixtime, os.
#include "variables/system_functions.h"

namespace velmora {

void systemDate(CSystemCall& call) {
  const CDateTime now = call.host().localDateTime();
  call.setResult("year", now.year);
  call.setResult("month", now.month);
  call.setResult("day", now.day);
  call.setResult("hour", now.hour);
  call.setResult("minute", now.minute);
  call.setResult("second", now.second);
}

void systemUnixTime(CSystemCall& call) {
  // Script integers are 32 bits wide; the value wraps like the engine's other 32-bit times.
  call.setResult(static_cast<std::int32_t>(call.host().unixTime()));
}

void systemOs(CSystemCall& call) {
  // Games written on Windows test for this text, so it stays the same here.
  call.setResult(std::string("windows"));
}

}  // namespace velmora
