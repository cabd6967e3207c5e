// Loads a variable store from raw bytes, as a save file would hand it over, then checks that
// what was loaded saves and loads again to the same state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "files/serializer.h"
#include "variables/velmora_variables.h"

namespace {

std::map<std::string, std::string> snapshot(const velmora::CVelmoraVariables& store) {
  std::map<std::string, std::string> all;
  store.copyAllAsText(all);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::CVelmoraVariables store;
  velmora::CSerializer reader;
  reader.begin(velmora::CMemory::copyOf(data, size));
  store.load(reader);
  store.loadScope(reader, 4);

  velmora::CSerializer writer;
  writer.beginWrite();
  store.save(writer);
  velmora::CVelmoraVariables again;
  velmora::CSerializer rereader;
  rereader.begin(writer.finish());
  again.load(rereader);

  // Only game variables are saved by the store itself; scope entries may be of any scope.
  std::map<std::string, std::string> expected;
  for (const auto& [name, text] : snapshot(store)) {
    if (velmora::scopeOf(name) == velmora::EVariableScope::Game) expected.emplace(name, text);
  }
  if (snapshot(again) != expected || again.localFrameCount() != store.localFrameCount() ||
      again.quoteCharacters() != store.quoteCharacters()) {
    std::abort();
  }
  return 0;
}
