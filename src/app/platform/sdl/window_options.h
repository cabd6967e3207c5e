// The command line of a run in a window:
//   [-deterministic] [-frames N] [-session FILE] [-seed N] [-size WxH]
// The switches mean what they mean for a headless run, read by the same parser: -size is the
// client size asked of the window instead of the logical screen, and without -frames the run
// goes on until the window is closed or the game ends. -deterministic puts the window on the
// virtual clock with the fixed seed, so it repeats a headless run frame for frame.
#pragma once

#include <string>

#include "app/session/run_options.h"
#include "base/dynamic_variables.h"

namespace velmora {

struct SWindowOptions {
  SRunOptions run;
  bool deterministic = false;
};

// False on success; true with `error` set when a switch is malformed.
[[nodiscard]] bool parseWindowOptions(const StringMap& arguments, const std::string& startDirectory,
                                      SWindowOptions& options, std::string& error);

}  // namespace velmora
