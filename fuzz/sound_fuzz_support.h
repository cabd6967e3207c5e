// Shared part of the sound reader fuzz targets: open a source on the fuzzer's bytes, read it to
// the end (bounded), rewind and read again, then play it through a streaming player into the
// mixer for a few frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image_fuzz_support.h"
#include "sound/sound_mixer.h"
#include "sound/sound_player.h"
#include "sound/sound_source.h"

namespace velmora::fuzzing {

template <typename Source>
void fuzzSoundSource(const std::uint8_t* data, std::size_t size) {
  auto source = std::make_shared<Source>();
  if (source->open(std::make_shared<CMemoryFile>(data, size))) return;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (int pass = 0; pass < 2; ++pass) {
    // Reading stops at the end or after a bounded amount, whatever the header claims.
    for (int i = 0; i < 64; ++i)
      if (source->read(buffer.data(), static_cast<std::int32_t>(buffer.size())) <= 0) break;
    source->rewind();
  }
  (void)source->getContinuationSize();

  CSoundMixer mixer;
  CSoundPlayer player(mixer);
  if (player.open(source, false) || player.play(true)) return;
  std::vector<std::int16_t> samples(2 * 735);
  for (int frame = 0; frame < 4; ++frame) {
    mixer.mix(samples.data(), 735);
    player.update();
  }
}

}  // namespace velmora::fuzzing
