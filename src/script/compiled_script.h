// The compiled script form: a script already parsed into blocks and labels, which the loader
// accepts instead of text. Layout (integers are little-endian 32-bit; a string is its length n,
// n bytes and one zero byte):
//
//   "VSB" | version byte (not interpreted) | 0 | item count | items
//
// An item is a kind and a string: kind 0 is a block named by the string, followed by its line,
// a parameter count and that many key and value strings; kind 1 is a label named by the string
// that points at the number of blocks read so far; any other kind is skipped after its string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/parsed_script.h"

namespace velmora {

// The version byte this engine writes.
constexpr std::uint8_t kCompiledScriptVersion = 1;

// True when the data starts with "VSB" and its fifth byte is 0.
bool isCompiledScript(const std::uint8_t* data, std::size_t size);

// Appends the blocks and labels of a compiled script (header included) to `script`. A count or
// length that runs past the end of the data ends the decoding there, keeping what was complete;
// the result is then true (failure), otherwise false.
[[nodiscard]] bool readCompiledScript(const std::uint8_t* data, std::size_t size,
                                      CParsedScript& script);

// The compiled form of the blocks and labels (messages are not kept). Each label is written in
// front of the block it points at, so reading it back gives the same label table.
std::string writeCompiledScript(const CParsedScript& script);

}  // namespace velmora
