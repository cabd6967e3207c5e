// The headless run: the game without a window, on the virtual clock, with input from a session
// file. It starts where a windowed run would create its window (after the save directory is
// known) and goes through the same frame loop.
#pragma once

#include <string>

#include "app/session/run_options.h"

namespace velmora {

// Runs the game for at most `options.frames` frames, until the session says `quit` or until
// the engine finishes, then closes like a destroyed window. Relative paths of the session file
// are taken relative to `startDirectory`. Returns the exit code.
int runHeadless(const SRunOptions& options, const std::string& startDirectory);

}  // namespace velmora
