// The text form of a parsed script printed by `velmora-script dump`: one line per block, label
// and message, with every byte that could be mistaken for a separator written as \xHH.
#pragma once

#include <string>

#include "script/parsed_script.h"

namespace velmora {

// Writes bytes outside 0x21-0x7E, and "\", "=" and " ", as \xHH with uppercase digits.
std::string escapeDumpText(const std::string& text);

// "B <index> <line> <name> <key>=<value> ..." per block, "L <label> <index>" per label in byte
// order, "M <message>" per message as stored; each line ends with a newline.
std::string formatScriptDump(const CParsedScript& script);

}  // namespace velmora
