// The command line of a run that plays a session, headless or in a window with -deterministic:
//   -headless -frames N [-session FILE] [-seed N] [-size WxH] [-audio-out FILE.wav]
// Relative paths are taken relative to the directory the program was started in, which the
// boot sequence leaves for the game directory.
#pragma once

#include <cstdint>
#include <string>

#include "base/dynamic_variables.h"

namespace velmora {

struct SRunOptions {
  static constexpr std::uint32_t kDefaultSeed = 5489;

  std::uint32_t frames = 0;
  std::string sessionPath;  // absolute, or empty
  std::uint32_t seed = kDefaultSeed;
  // The presenter's size; 0 means the logical screen.
  int width = 0;
  int height = 0;
  std::string audioOutPath;  // absolute, or empty; the WAV file the mix is written to
};

// Whether the command line asks for a headless run.
bool wantsHeadless(const StringMap& arguments);

// Reads the headless switches. False on success; true with `error` set when a switch is missing
// or malformed.
[[nodiscard]] bool parseRunOptions(const StringMap& arguments, const std::string& startDirectory,
                                   SRunOptions& options, std::string& error);

// `path` made absolute against `directory` unless it already is.
std::string resolveAgainst(const std::string& directory, const std::string& path);

}  // namespace velmora
