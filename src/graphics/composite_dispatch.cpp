// Chooses between the reference and the vectorised compositing rows.
#include <cstdlib>
#include <cstring>

#include "graphics/composite.h"
#include "graphics/composite_simd.h"

namespace velmora {

namespace {

SimdLevel detectSimdLevel() {
  const char* off = std::getenv("VELMORA_NO_SIMD");
  if (off && *off && std::strcmp(off, "0") != 0) return SimdLevel::kNone;
  for (SimdLevel level : {SimdLevel::kAvx512, SimdLevel::kAvx2, SimdLevel::kSse2})
    if (simdLevelSupported(level)) return level;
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
