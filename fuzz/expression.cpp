// Evaluates raw bytes as an expression against a small store set up like the engine's. The
// first byte picks the script character set, so the multi-byte rules of text literals are
// exercised for each of them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "variables/velmora_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  velmora::CVelmoraVariables store;
  store.addQuoteCharacter('\'');
  store.setCharacterEncoding(data[0] % 3);
  store.setInt("f.count", 3);
  store.setInt("g.flag", 1);
  store.setInt("i", 2);
  store.setInt("f.min", -2147483647 - 1);
  store.setString("f.name", "alice");
  store.setString("f.item.2.name", "sword");
  store.setString("f.hex", "0x7fffffff");
  store.pushLocalFrame().setString("param", "05");

  const std::string expression(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string result = store.compute(expression);
  // A second evaluation of the result must be as safe as the first.
  store.compute(result);
  return 0;
}
