/*
 * Turns seconds since the epoch into local calendar fields with the reentrant localtime_r.
 */
#include <ctime>

#include "variables/system_function_host.h"

namespace velmora {

CDateTime localDateTimeOf(std::int64_t unixSeconds) {
  const auto moment = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  CDateTime result;
  // When conversion fails, the default 1970-01-01 00:00:00 is returned.
  if (localtime_r(&moment, &parts) == nullptr) return result;
  // tm_year counts from 1900 and tm_mon from 0.
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  result.second = parts.tm_sec;
  return result;
}

}  // namespace velmora
