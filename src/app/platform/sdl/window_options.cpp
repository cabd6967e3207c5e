#include "app/platform/sdl/window_options.h"

namespace velmora {

namespace {

// A window run without -frames lasts until it is closed: the largest frame count a session may
// name is as good as endless (over a year at 60 frames per second).
constexpr const char* kEndlessFrames = "2147483647";

}  // namespace

bool parseWindowOptions(const StringMap& arguments, const std::string& startDirectory,
                        SWindowOptions& options, std::string& error) {
  StringMap switches = arguments;
  switches.emplace("frames", kEndlessFrames);
  if (parseRunOptions(switches, startDirectory, options.run, error)) return true;
  options.deterministic = arguments.count("deterministic") != 0;
  return false;
}

}  // namespace velmora
