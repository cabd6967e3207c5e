// Loads the input as a file of the save directory (saveg.dat, system.dat or any other) into a
// fresh engine store. Whatever was accepted must write back into blocks that load again.
#include <cstdint>
#include <cstdlib>

#include "engine/save_data.h"
#include "variables/velmora_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::CVelmoraVariables variables;
  velmora::CSaveData saveData([&variables]() -> velmora::CVelmoraVariables& { return variables; });
  if (!saveData.loadFileBytes(velmora::CMemory::copyOf(data, size))) return 0;

  velmora::CVelmoraVariables copy;
  velmora::CSaveData reloaded([&copy]() -> velmora::CVelmoraVariables& { return copy; });
  if (!reloaded.applyGlobalData(saveData.buildGlobalData())) std::abort();
  if (!reloaded.applySystemData(saveData.buildSystemData())) std::abort();
  if (reloaded.readTextRecord() != saveData.readTextRecord()) std::abort();
  return 0;
}
