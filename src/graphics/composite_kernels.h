// Vectorised compositing rows, written once over a small set of vector operations (Ops) and
// instantiated for SSE2 (composite_sse2.cpp) and AVX2 (composite_avx2.cpp). Everything here has
// internal linkage so that the two instruction sets never share a compiled function.
//
// Pixels are widened to 16-bit lanes (B, G, R, A per pixel). The formulas are rearranged so
// that every intermediate fits in 16 bits and rounds exactly like the reference:
//   d + ((o * (s - d)) >> 8)  ==  (o * s + (256 - o) * d) >> 8          (both floor)
//   (t * a) >> 8 for signed t  ==  mulhi16(t << 7, a << 1)              (floor of t*a*256/65536)
// The fourth byte of an Rgb32 target and pixels whose source alpha is 0 are restored from the
// old target at the end, as the reference never writes them.
//
// The including file defines VELMORA_KERNEL_TARGET as the function attribute that selects its
// instruction set (empty for the baseline).
#pragma once

#include <cstdint>

#include "graphics/composite.h"

namespace velmora {
namespace {

// The contribution of a non-negative quantity x (at most 255): x as is, scaled by the opacity,
// by the source alpha, or by both (opacity first).
template <class Ops, bool SourceAlpha, bool Opaque>
VELMORA_KERNEL_TARGET inline typename Ops::V contribute(typename Ops::V x, typename Ops::V opacity,
                                                        typename Ops::V sa) {
  if constexpr (!Opaque) x = Ops::srli16_8(Ops::mullo16(x, opacity));
  if constexpr (SourceAlpha) x = Ops::srli16_8(Ops::mullo16(x, sa));
  return x;
}

template <class Ops, int Mode, bool SourceAlpha, bool Opaque>
VELMORA_KERNEL_TARGET inline typename Ops::V rgbTargetLanes(typename Ops::V s, typename Ops::V d,
                                                            typename Ops::V opacity,
                                                            typename Ops::V inverseOpacity) {
  using V = typename Ops::V;
  const V c255 = Ops::set1_16(255);
  const V c256 = Ops::set1_16(256);
  V sa = Ops::zero();
  if constexpr (SourceAlpha) sa = Ops::broadcastAlpha16(s);
  if constexpr (Mode == kModeNormal) {
    if constexpr (Opaque) {
      // Opaque with source alpha: (s * sa + (256 - sa) * d) >> 8.
      return Ops::srli16_8(Ops::add16(Ops::mullo16(s, sa), Ops::mullo16(d, Ops::sub16(c256, sa))));
    } else {
      const V mixed =
          Ops::srli16_8(Ops::add16(Ops::mullo16(s, opacity), Ops::mullo16(d, inverseOpacity)));
      if constexpr (!SourceAlpha) return mixed;
      const V t = Ops::sub16(mixed, d);
      return Ops::add16(d, Ops::mulhi16(Ops::slli16_7(t), Ops::add16(sa, sa)));
    }
  } else if constexpr (Mode == kModeAdd) {
    return Ops::add16(d, contribute<Ops, SourceAlpha, Opaque>(s, opacity, sa));
  } else if constexpr (Mode == kModeMultiply) {
    const V m =
        Ops::sub16(c255, contribute<Ops, SourceAlpha, Opaque>(Ops::sub16(c255, s), opacity, sa));
    return Ops::srli16_8(Ops::mullo16(d, m));
  } else {
    const V t = contribute<Ops, SourceAlpha, Opaque>(s, opacity, sa);
    return Ops::sub16(Ops::add16(t, d), Ops::srli16_8(Ops::mullo16(t, d)));
  }
}

template <class Ops, int Mode, bool SourceAlpha, bool Opaque>
VELMORA_KERNEL_TARGET void rgbTargetRowFast(std::uint8_t* target, const std::uint8_t* source,
                                            std::int32_t count, std::int32_t opacity,
                                            std::uint32_t colorKey) {
  using V = typename Ops::V;
  constexpr std::int32_t kPixels = Ops::kPixels;
  const V zero = Ops::zero();
  const V opacity16 = Ops::set1_16(static_cast<std::int16_t>(opacity));
  const V inverseOpacity16 = Ops::set1_16(static_cast<std::int16_t>(256 - opacity));
  const V alphaBytes = Ops::set1_32(static_cast<std::int32_t>(0xFF000000u));
  std::int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) {
    const V src = Ops::load(source + i * 4);
    const V dst = Ops::load(target + i * 4);
    const V low = rgbTargetLanes<Ops, Mode, SourceAlpha, Opaque>(
        Ops::unpacklo8(src, zero), Ops::unpacklo8(dst, zero), opacity16, inverseOpacity16);
    const V high = rgbTargetLanes<Ops, Mode, SourceAlpha, Opaque>(
        Ops::unpackhi8(src, zero), Ops::unpackhi8(dst, zero), opacity16, inverseOpacity16);
    V keep = alphaBytes;
    if constexpr (SourceAlpha)
      keep = Ops::or_(keep, Ops::cmpeq32(Ops::and_(src, alphaBytes), zero));
    const V result = Ops::or_(Ops::andnot(keep, Ops::packus16(low, high)), Ops::and_(dst, keep));
    Ops::store(target + i * 4, result);
  }
  if (i < count) {
    referenceCompositeRow(Rgb32, Mode, SourceAlpha ? Argb32 : Rgb32, Opaque)(
        target + i * 4, source + i * 4, count - i, opacity, colorKey);
  }
}

// Normal mode, opaque Rgb32 source into an Argb32 target: the colour is copied, alpha set.
template <class Ops>
VELMORA_KERNEL_TARGET void argbTargetCopyRowFast(std::uint8_t* target, const std::uint8_t* source,
                                                 std::int32_t count, std::int32_t, std::uint32_t) {
  using V = typename Ops::V;
  constexpr std::int32_t kPixels = Ops::kPixels;
  const V alphaBytes = Ops::set1_32(static_cast<std::int32_t>(0xFF000000u));
  std::int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels)
    Ops::store(target + i * 4, Ops::or_(Ops::load(source + i * 4), alphaBytes));
  for (; i < count; ++i) {
    target[i * 4 + 0] = source[i * 4 + 0];
    target[i * 4 + 1] = source[i * 4 + 1];
    target[i * 4 + 2] = source[i * 4 + 2];
    target[i * 4 + 3] = 255;
  }
}

template <class Ops, int Mode>
CompositeRowFunction rgbTargetFast(bool sourceAlpha, bool opaque) {
  if (sourceAlpha)
    return opaque ? rgbTargetRowFast<Ops, Mode, true, true>
                  : rgbTargetRowFast<Ops, Mode, true, false>;
  return opaque ? rgbTargetRowFast<Ops, Mode, false, true>
                : rgbTargetRowFast<Ops, Mode, false, false>;
}

// The vectorised routine for a combination, or null when the reference is used.
template <class Ops>
CompositeRowFunction fastRowFor(std::int32_t targetFormat, std::int32_t mode,
                                std::int32_t sourceFormat, bool opaque) {
  if (mode < 0 || mode >= kLayerModeCount) mode = kModeNormal;
  const bool sourceAlpha = sourceFormat == Argb32;
  if (targetFormat == Argb32)
    return mode == kModeNormal && !sourceAlpha && opaque ? argbTargetCopyRowFast<Ops> : nullptr;
  if (targetFormat != Rgb32) return nullptr;
  switch (mode) {
    case kModeNormal:
      // The opaque copy is already a memory copy.
      if (!sourceAlpha && opaque) return nullptr;
      return rgbTargetFast<Ops, kModeNormal>(sourceAlpha, opaque);
    case kModeAdd:
      return rgbTargetFast<Ops, kModeAdd>(sourceAlpha, opaque);
    case kModeMultiply:
      return rgbTargetFast<Ops, kModeMultiply>(sourceAlpha, opaque);
    case kModeScreen:
      return rgbTargetFast<Ops, kModeScreen>(sourceAlpha, opaque);
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace velmora
