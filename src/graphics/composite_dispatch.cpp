// Chooses between the reference and the vectorised compositing rows.
#include <cstdlib>
#include <cstring>

#include "graphics/composite.h"
#include "graphics/composite_simd.h"

namespace velmora {

namespace {

// The highest level VELMORA_SIMD_LEVEL allows ("sse2", "avx2" or "avx512"); unset or any other
// value allows all. Used to compare the levels on one machine.
SimdLevel allowedSimdLevel() {
  const char* name = std::getenv("VELMORA_SIMD_LEVEL");
  if (!name) return SimdLevel::kAvx512;
  if (std::strcmp(name, "sse2") == 0) return SimdLevel::kSse2;
  if (std::strcmp(name, "avx2") == 0) return SimdLevel::kAvx2;
  return SimdLevel::kAvx512;
}

SimdLevel detectSimdLevel() {
  const char* off = std::getenv("VELMORA_NO_SIMD");
  if (off && *off && std::strcmp(off, "0") != 0) return SimdLevel::kNone;
  const SimdLevel allowed = allowedSimdLevel();
  for (SimdLevel level : {SimdLevel::kAvx512, SimdLevel::kAvx2, SimdLevel::kSse2})
    if (level <= allowed && simdLevelSupported(level)) return level;
  return SimdLevel::kNone;
}

}  // namespace

bool simdLevelSupported(SimdLevel level) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  switch (level) {
    case SimdLevel::kAvx512:
      // The checks include the operating system saving the wide registers.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vbmi");
    case SimdLevel::kAvx2:
      return __builtin_cpu_supports("avx2");
    case SimdLevel::kSse2:
      return __builtin_cpu_supports("sse2");
    default:
      return true;
  }
#else
  return level == SimdLevel::kNone;
#endif
}

SimdLevel activeSimdLevel() {
  // The processor and the environment do not change while the program runs.
  static const SimdLevel level = detectSimdLevel();
  return level;
}

CompositeRowFunction fastCompositeRow(SimdLevel level, std::int32_t targetFormat, std::int32_t mode,
                                      std::int32_t sourceFormat, bool opaque) {
  switch (level) {
    case SimdLevel::kAvx512:
      return avx512CompositeRow(targetFormat, mode, sourceFormat, opaque);
    case SimdLevel::kAvx2:
      return avx2CompositeRow(targetFormat, mode, sourceFormat, opaque);
    case SimdLevel::kSse2:
      return sse2CompositeRow(targetFormat, mode, sourceFormat, opaque);
    default:
      return nullptr;
  }
}

CompositeRowFunction compositeRow(std::int32_t targetFormat, std::int32_t mode,
                                  std::int32_t sourceFormat, bool opaque) {
  if (const CompositeRowFunction fast =
          fastCompositeRow(activeSimdLevel(), targetFormat, mode, sourceFormat, opaque))
    return fast;
  return referenceCompositeRow(targetFormat, mode, sourceFormat, opaque);
}

}  // namespace velmora
