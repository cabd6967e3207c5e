// Fuzz target: the Ogg Vorbis reader on raw bytes, then playing what it accepted.
#include <cstddef>
#include <cstdint>

#include "sound/vorbis.h"
#include "sound_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora::fuzzing::fuzzSoundSource<velmora::CVorbis>(data, size);
  return 0;
}
