// The per-instruction-set lookups of vectorised compositing rows (composite_sse2.cpp,
// composite_avx2.cpp, composite_avx512.cpp); null where the reference routine is used.
#pragma once

#include "graphics/composite.h"

namespace velmora {

CompositeRowFunction sse2CompositeRow(std::int32_t targetFormat, std::int32_t mode,
                                      std::int32_t sourceFormat, bool opaque);
CompositeRowFunction avx2CompositeRow(std::int32_t targetFormat, std::int32_t mode,
                                      std::int32_t sourceFormat, bool opaque);
CompositeRowFunction avx512CompositeRow(std::int32_t targetFormat, std::int32_t mode,
                                        std::int32_t sourceFormat, bool opaque);
// The AVX2 rows for Argb32 targets whose result alpha can be below 255 (composite_avx2_argb.cpp);
// null for the opaque Rgb32 sources, which need no division.
CompositeRowFunction avx2ArgbBlendRow(std::int32_t mode, std::int32_t sourceFormat, bool opaque);
// The same rows with AVX-512 F, BW and VBMI (composite_avx512_argb.cpp).
CompositeRowFunction avx512ArgbBlendRow(std::int32_t mode, std::int32_t sourceFormat, bool opaque);

}  // namespace velmora
