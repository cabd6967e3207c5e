// The `vars` dump of a headless run: every variable of the engine's main store (not the local
// frames of calls and macros) as "name=value" lines in byte order of the names. Every byte
// outside 0x20-0x7E and every "\" is written as "\xHH", so a dump is plain ASCII and a line
// break inside a value cannot be mistaken for the next variable.
#pragma once

#include <string>

namespace velmora {

class CVelmoraVariables;

std::string formatVariablesDump(const CVelmoraVariables& variables);

// Writes the dump to `path`, replacing the file. True when it cannot be written.
[[nodiscard]] bool writeVariablesDump(const std::string& path, const CVelmoraVariables& variables);

// Writes `text` to `path`, replacing the file. True when it cannot be written.
[[nodiscard]] bool writeTextFile(const std::string& path, const std::string& text);

}  // namespace velmora
