// The run in a window: SDL's window, input and clock around the same frame loop a headless run
// uses. It starts where the boot sequence creates the main window (after the save directory is
// known).
#pragma once

#include <string>

#include "app/platform/sdl/window_options.h"

namespace velmora {

// The exit code of a run that found no display to open its window on.
inline constexpr int kNoDisplayExitCode = 3;

// Opens the window, runs the game until the window is closed, the game ends, the session says
// `quit` or `options.run.frames` frames have run, and closes like a destroyed window. Relative
// paths of the session are taken relative to `startDirectory`. Returns the exit code: 0, also
// after a start-up failure (reported in a message box), kNoDisplayExitCode without a display,
// and 1 when the session file cannot be read.
int runWindowed(const SWindowOptions& options, const std::string& startDirectory);

}  // namespace velmora
