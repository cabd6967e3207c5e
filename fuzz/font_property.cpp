// Loads the input as the saved form of a message layer's font property set (a part of save
// files). Whatever loads must save into a block that loads back to the same set.
#include <cstdint>
#include <cstdlib>

#include "files/serializer.h"
#include "text/font_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  CSerializer reader;
  if (!reader.begin(CMemory::copyOf(data, size))) return 0;
  CFontProperty loaded;
  loaded.load(reader);
  (void)loaded.toText();

  CSerializer writer;
  writer.beginWrite();
  loaded.save(writer);
  CSerializer again;
  if (!again.begin(writer.finish())) std::abort();
  CFontProperty reloaded;
  reloaded.load(again);
  if (!(reloaded == loaded)) std::abort();
  return 0;
}
