// Reads the input as the block of a save file of the whole game. A block that was accepted must
// write back into one that reads again to the same contents, and nothing it keeps may reach
// outside the game.
#include <cstdint>
#include <cstdlib>

#include "engine/saved_game.h"
#include "files/serializer.h"
#include "variables/velmora_variables.h"

namespace {

bool harmless(const velmora::CScriptBlock& block) {
  return !velmora::isOutsideReachingTag(block.name) &&
         !(block.has("handler") && velmora::isOutsideReachingTag(block.get("handler")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::CSerializer serializer;
  if (!serializer.begin(velmora::CMemory::copyOf(data, size))) return 0;
  velmora::SSavedGame game;
  if (!game.read(serializer)) return 0;
  for (const auto& block : game.caret.pendingTags)
    if (!harmless(block)) std::abort();
  for (const auto& record : game.handlers)
    if (!harmless(record)) std::abort();
  for (const auto& [id, records] : game.layerRecords)
    for (const auto& record : records)
      if (!velmora::isLayerRecordTag(record.name)) std::abort();

  velmora::CVelmoraVariables variables;
  velmora::CSerializer writer;
  writer.beginWrite();
  game.write(writer, variables);
  velmora::CSerializer reader;
  if (!reader.begin(writer.finish())) std::abort();
  velmora::SSavedGame copy;
  if (!copy.read(reader)) std::abort();
  if (copy.layerRecords != game.layerRecords || copy.caret.file != game.caret.file) std::abort();
  return 0;
}
