// The switches for game authors: -print-config shows the settings store, -cat writes a game file
// as the file layer serves it, -which tells where that file comes from.
#pragma once

#include <cstdio>
#include <string>

#include "base/dynamic_variables.h"

namespace velmora {

// Writes every byte outside 0x20-0x7E, and "\" itself, as "\xHH" with uppercase hex digits, so
// a dump is plain ASCII and can be read back without ambiguity.
std::string escapeForDump(const std::string& text);

// Every key of the store as "key=value" lines in byte order of the printed keys: a string map
// gives one "key.sub=value" line per entry, booleans print as 0 or 1.
std::string formatSettings(const CDynamicVariables& store);

// Writes the bytes of game file `name` to `out`. Returns the exit code: 0, or 1 with a message on
// standard error when the file cannot be opened.
int catGameFile(const std::string& name, std::FILE* out);

// Writes "loose" or "<archive path> <offset> <size>" for game file `name` to `out`. The archive
// path is an absolute disk path: archives standing in for subdirectories are named relative to
// the game directory `gameDataPath`. Returns the exit code: 0, or 1 with a message on standard
// error when the file cannot be opened.
int whichGameFile(const std::string& name, const std::string& gameDataPath, std::FILE* out);

}  // namespace velmora
