// ILuaHost: what the engine asks of the Lua bridge. The engine runs the Lua sections of the
// scripts it loads, offers each script tag to the tag filter and calls the functions its hook
// names name (frame, click waits). Every call reports failure through its result and leaves the
// message in lastError(); the engine writes it to its message output. CNullLuaHost stands in
// while no Lua bridge is attached: no code runs, no tag is filtered and every call succeeds.
#pragma once

#include <string>

#include "script/script_block.h"
#include "script/script_parameters.h"

namespace velmora {

// True for a dotted Lua name: identifiers ([A-Za-z_][A-Za-z0-9_]*) joined by single dots, as
// hook names and `calllua` functions are written.
inline bool isDottedLuaName(const std::string& name) {
  bool atStart = true;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      if (atStart) return false;
      atStart = true;
    } else if (letter || (digit && !atStart)) {
      atStart = false;
    } else {
      return false;
    }
  }
  return !atStart;
}

class ILuaHost {
 public:
  virtual ~ILuaHost() = default;

  // Compiles and runs a Lua section of a script file that was loaded. True on failure.
  [[nodiscard]] virtual bool runChunk(const std::string& code) = 0;
  // Calls the global function at a dotted name ("table.function") with the bridge object and,
  // when `parameters` is not empty, a table of them as text fields. True on failure, also when
  // the name leads to no function.
  [[nodiscard]] virtual bool callFunction(const std::string& dottedName,
                                          const CScriptParameters& parameters) = 0;
  // Offers a tag to the tag filter; `skip` becomes true when the filter took the tag over, so
  // that it is not executed. True on failure (the tag then runs).
  [[nodiscard]] virtual bool filterTag(const CScriptBlock& block, bool& skip) = 0;
  // The message of the last failure.
  virtual std::string lastError() const = 0;
};

class CNullLuaHost final : public ILuaHost {
 public:
  bool runChunk(const std::string& /*code*/) override { return false; }
  bool callFunction(const std::string& /*dottedName*/,
                    const CScriptParameters& /*parameters*/) override {
    return false;
  }
  bool filterTag(const CScriptBlock& /*block*/, bool& skip) override {
    skip = false;
    return false;
  }
  std::string lastError() const override { return std::string(); }
};

}  // namespace velmora
