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
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
  if (__builtin_cpu_supports("sse2")) return SimdLevel::kSse2;
#endif
  return SimdLevel::kNone;
}

}  // namespace

SimdLevel activeSimdLevel() {
  // The processor and the environment do not change while the program runs.
  static const SimdLevel level = detectSimdLevel();
  return level;
}

CompositeRowFunction fastCompositeRow(SimdLevel level, std::int32_t targetFormat, std::int32_t mode,
                                      std::int32_t sourceFormat, bool opaque) {
  switch (level) {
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
