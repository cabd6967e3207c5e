// ISystemFunctionHost: what the var tag's system functions need from the engine. The functions
// live in the variables library, below the engine, so they reach the random generator, the clock,
// the message output and the game's files only through this interface; the engine implements it
// over its own members and tests implement it with fixed answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/file.h"

namespace velmora {

// A broken-down local date and time (month 1-12, hour 0-23).
struct CDateTime {
  std::int32_t year = 1970;
  std::int32_t month = 1;
  std::int32_t day = 1;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;

  bool operator==(const CDateTime&) const = default;
};

// The local date and time of a moment given in seconds since 1970-01-01 UTC, in the process's
// time zone.
CDateTime localDateTimeOf(std::int64_t unixSeconds);

class ISystemFunctionHost {
 public:
  virtual ~ISystemFunctionHost() = default;

  // The engine's random draw: the next MT19937 output modulo 65536.
  virtual std::uint32_t drawRandom() = 0;
  // The engine's wall clock in seconds since 1970-01-01 UTC (virtual in headless runs).
  virtual std::int64_t unixTime() = 0;
  // The same moment as a local date and time.
  virtual CDateTime localDateTime() { return localDateTimeOf(unixTime()); }

  // Reports a script warning. `text` is the message without the script position; the host
  // prefixes "%s(%d): " with the current script file and line.
  virtual void warn(const std::string& text) = 0;

  // Opens a game file through the file layer (loose files and archives); null when it cannot be
  // opened.
  virtual std::shared_ptr<CFile> openGameFile(const std::string& name) = 0;
  // The directory of save files; empty for the process's current directory.
  virtual std::string saveDirectory() = 0;
};

}  // namespace velmora
