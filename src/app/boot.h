// The start-up sequence of the process: command line, paths, pack archive, configuration, save
// directory, then the game.
#pragma once

namespace velmora {

// Runs the process from its arguments; returns the exit code.
int runProcess(int argc, char** argv);

}  // namespace velmora
