// Fuzz target: an MJA video from raw bytes. The player reads its frame table, shows the first
// frame and is then stepped through every frame on a clock the test moves, decoding each record
// (with its mask when the flags say so) into a surface that refuses large pictures.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "image_fuzz_support.h"
#include "video/mja.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int64_t now = 1000;
  velmora::CMja player([&now] { return now; });
  auto file = std::make_shared<velmora::fuzzing::CMemoryFile>(data, size);
  auto surface = std::make_shared<velmora::fuzzing::CCappedSurface>();
  if (player.open(surface, file, false)) return 0;
  player.update();
  // One step per frame, so every record is decoded once; the count is bounded so that a table
  // of many tiny records stays quick.
  const std::int64_t step = 1000 / player.index().framesPerSecond + 1;
  for (int i = 0; i < 256 && player.isPlaying(); ++i) {
    now += step;
    player.update();
  }
  return 0;
}
