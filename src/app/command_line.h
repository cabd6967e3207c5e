// The engine's command-line syntax: switches written as a prefix character and a name with an
// optional value, and positional arguments keyed "0", "1", ... in order. The result is stored in
// the settings store as ApplicationArguments.
#pragma once

#include <string>

#include "base/dynamic_variables.h"

namespace velmora {

enum class SwitchPrefix {
  // "/" and "-" both start a switch, as on Windows.
  SlashOrDash,
  // Only "-" starts a switch, so that an absolute POSIX path is a value, not a switch.
  DashOnly,
};

// Parses one command-line text (without the program name) into switch name -> value and
// positional index -> value. A later occurrence of a key overwrites the earlier one.
StringMap parseCommandLine(const std::string& text, SwitchPrefix prefix);

// Builds the command-line text from a program's argv[1..]. An argument that is empty, contains a
// space or begins with a quote is wrapped in double quotes (single quotes when it holds a double
// quote), so the parser returns it as one value exactly as the shell passed it. The syntax has
// no escape character: an argument holding a space and both kinds of quote is cut at its first
// double quote.
std::string joinArguments(int argc, const char* const* argv);

}  // namespace velmora
