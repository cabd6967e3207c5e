// The result of parsing one script file: the flat block list the engine executes by index, the
// label table and the parser's warnings.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace velmora {

struct CParsedScript {
  std::vector<CScriptBlock> blocks;
  // Label name -> index of the block that follows the label line; a label at the end of the
  // file maps to the block count.
  std::map<std::string, std::int32_t> labels;
  // Warnings, each already formatted as "(" line "): " text; the loader prefixes the file name.
  std::vector<std::string> messages;
};

}  // namespace velmora
