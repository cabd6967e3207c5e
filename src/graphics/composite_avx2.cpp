// AVX2 compositing rows, chosen at run time on processors that have AVX2. Every function carries
// the avx2 target attribute, so the rest of the program stays buildable for the baseline.
#include "graphics/composite_simd.h"

#if defined(__x86_64__) || defined(__i386__)

#include "graphics/composite_avx2_ops.h"
#include "graphics/composite_kernels.h"

namespace velmora {

CompositeRowFunction avx2CompositeRow(std::int32_t targetFormat, std::int32_t mode,
                                      std::int32_t sourceFormat, bool opaque) {
  if (targetFormat == Argb32) {
    if (const CompositeRowFunction planar = avx2ArgbBlendRow(mode, sourceFormat, opaque))
      return planar;
  }
  return fastRowFor<Avx2Ops>(targetFormat, mode, sourceFormat, opaque);
}

}  // namespace velmora

#else

namespace velmora {
CompositeRowFunction avx2CompositeRow(std::int32_t, std::int32_t, std::int32_t, bool) {
  return nullptr;
}
}  // namespace velmora

#endif
