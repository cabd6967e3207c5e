// Fuzz target: the WAV reader on raw bytes, then playing what it accepted.
#include <cstddef>
#include <cstdint>

#include "sound/wave.h"
#include "sound_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzzing::fuzzSoundSource<velmora::CWave>(data, size);
  return 0;
}
