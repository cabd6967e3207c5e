// Where the game's files are: the directory named by -game, else a first positional argument
// that names a directory, else the executable's directory.
#pragma once

#include <string>

#include "base/dynamic_variables.h"

namespace velmora {

// The full path of the running executable; `fallback` (argv[0]) when the system does not say.
std::string executablePath(const char* fallback);

// The directory the arguments ask for, as given (relative to the directory the program was
// started in), or `executableDirectory`.
std::string chooseGameDirectory(const StringMap& arguments, const std::string& executableDirectory);

// `path` made absolute against the current directory, with "." and ".." levels and any
// trailing "/" removed (the root stays "/").
std::string absolutePath(const std::string& path);

}  // namespace velmora
