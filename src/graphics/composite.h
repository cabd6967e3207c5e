// Software compositing: the per-row routines that draw one surface onto another for each
// (target format, blend mode, source format, opaque or not), and blitSurface(), which clips
// and runs them. Targets are Rgb32 (the screen; its fourth byte is never written except by the
// opaque row copy) or Argb32 (off-screen groups that keep coverage). A Gray8 source is drawn as
// the opaque grey colour (g, g, g), one byte read per pixel.
//
// Every routine has a plain reference form that follows the integer formulas literally
// (composite_reference.cpp). Vectorised forms (composite_sse2.cpp, composite_avx2.cpp,
// composite_avx512.cpp, composite_avx512_argb.cpp) must give the same bytes; the environment
// variable VELMORA_NO_SIMD=1 turns them off and VELMORA_SIMD_LEVEL=sse2 or avx2 caps the level.
#pragma once

#include <cstdint>

#include "graphics/rect.h"
#include "graphics/surface.h"

namespace velmora {

// Layer blend modes (the `layermode` property).
enum LayerMode : std::int32_t {
  kModeNormal = 0,
  kModeAdd = 1,
  kModeMultiply = 2,
  kModeTransparentColor = 3,
  kModeScreen = 4,
};
constexpr std::int32_t kLayerModeCount = 5;

// Composes `count` pixels of `source` onto `target`. `opacity` is 1..255 (255 selects the
// opaque routine when the row function is looked up); `colorKey` is compared with the low 24
// bits of source pixels by the transparent-colour mode only.
using CompositeRowFunction = void (*)(std::uint8_t* target, const std::uint8_t* source,
                                      std::int32_t count, std::int32_t opacity,
                                      std::uint32_t colorKey);

// The plain routine for a combination, or null when the combination draws nothing (a Gray8
// or unknown target). Source formats are Rgb32 or Argb32 here; modes outside 0..4 are drawn as
// mode 0. Mode 3 reads every source as Rgb32.
CompositeRowFunction referenceCompositeRow(std::int32_t targetFormat, std::int32_t mode,
                                           std::int32_t sourceFormat, bool opaque);

// The routine drawing uses: the vectorised one when the processor has one for this case and
// fast paths are on, else the reference.
CompositeRowFunction compositeRow(std::int32_t targetFormat, std::int32_t mode,
                                  std::int32_t sourceFormat, bool opaque);

// The vectorised routine for a combination on a given instruction level, or null when there is
// none (tests compare each against the reference).
enum class SimdLevel { kNone, kSse2, kAvx2, kAvx512 };
CompositeRowFunction fastCompositeRow(SimdLevel level, std::int32_t targetFormat, std::int32_t mode,
                                      std::int32_t sourceFormat, bool opaque);
// Whether this processor can run a level's routines (tests skip the others).
bool simdLevelSupported(SimdLevel level);
// The best level this processor supports up to VELMORA_SIMD_LEVEL, kNone when VELMORA_NO_SIMD
// is set to a value other than "0" or empty. Read once.
SimdLevel activeSimdLevel();

// The opacity a layer is drawn with: its computed alpha (0..255 as a float) rounded half up.
// 255 selects the opaque routines, 0 draws nothing.
std::int32_t effectiveOpacity(float alpha);

// Draws sourceRect of source at (x, y) of target. The source rectangle is first intersected
// with the source surface, then the placed rectangle with the target; nothing is drawn when
// nothing remains, when opacity < 1, or when either surface has no storage.
void blitSurface(ISurface& target, std::int32_t x, std::int32_t y, const ISurface& source,
                 const CRect& sourceRect, std::int32_t mode, std::int32_t opacity,
                 std::uint32_t colorKey);
// The same with the whole source surface.
void blitSurface(ISurface& target, std::int32_t x, std::int32_t y, const ISurface& source,
                 std::int32_t mode, std::int32_t opacity, std::uint32_t colorKey);

}  // namespace velmora
