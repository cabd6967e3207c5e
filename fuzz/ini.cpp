// Fuzz target: the ini reader on raw bytes. The input is copied into a buffer of exactly its
// size, so any read past the end is caught by the address sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  if (size) std::memcpy(text.get(), data, size);
  velmora::CIni ini;
  ini.parse(text.get(), size);
  // Walk the result so that every stored string is touched.
  std::size_t total = 0;
  for (const auto& [name, keys] : ini.sections()) {
    total += name.size();
    for (const auto& [key, value] : keys) total += key.size() + value.size();
  }
  return total == SIZE_MAX ? 1 : 0;
}
