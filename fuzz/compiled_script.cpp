// Raw bytes through the compiled-script reader, behind a valid header so the fuzzer explores the
// items. Every count and length is untrusted; decoding must stop at the end of the data. What
// was decoded is written again and read back, which must give the same blocks and labels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "script/compiled_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  const std::size_t total = size + 5;
  const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[total]);
  bytes[0] = 'V';
  bytes[1] = 'S';
  bytes[2] = 'B';
  bytes[3] = 1;
  bytes[4] = 0;
  std::copy(data, data + size, bytes.get() + 5);
  CParsedScript script;
  readCompiledScript(bytes.get(), total, script);

  const std::string again = writeCompiledScript(script);
  CParsedScript back;
  if (readCompiledScript(reinterpret_cast<const std::uint8_t*>(again.data()), again.size(), back)) {
    std::abort();
  }
  if (back.blocks != script.blocks) std::abort();
  // Labels beyond the block list are written after the last block and so read back at its
  // count; every label the reader can produce is in range.
  if (back.labels != script.labels) std::abort();
  return 0;
}
