// Vectorised compositing rows, written once over a small set of vector operations (Ops) and
// instantiated for SSE2 (composite_sse2.cpp), AVX2 (composite_avx2.cpp) and AVX-512
// (composite_avx512.cpp). Everything here has internal linkage so that the instruction sets never
// share a compiled function.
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

// Walks a row a vector at a time. Without masked memory access (SSE2, AVX2) it visits whole
// vectors only and the caller finishes the rest with the reference routine. With it (AVX-512)
// the first step ends where the target reaches a 64-byte boundary, so that the wide stores
// never straddle cache lines, and the last step covers what is left, the lanes past the row
// masked off on load and store (they load as zero pixels and are never written).
template <class Ops>
class RowWalk {
 public:
  using V = typename Ops::V;

  VELMORA_KERNEL_TARGET RowWalk(const std::uint8_t* target, std::int32_t count) : m_count(count) {
    if constexpr (Ops::kMaskedAccess) {
      const auto misalignment = reinterpret_cast<std::uintptr_t>(target) % 64;
      std::int32_t head = 0;
      if (misalignment % 4 == 0) head = static_cast<std::int32_t>((64 - misalignment) % 64 / 4);
      m_step = head > 0 ? head : Ops::kPixels;
      if (m_step > count) m_step = count;
    }
  }

  VELMORA_KERNEL_TARGET bool more() const {
    if constexpr (Ops::kMaskedAccess)
      return m_index < m_count;
    else
      return m_index + Ops::kPixels <= m_count;
  }
  VELMORA_KERNEL_TARGET void next() {
    m_index += m_step;
    if constexpr (Ops::kMaskedAccess)
      m_step = m_count - m_index < Ops::kPixels ? m_count - m_index : Ops::kPixels;
  }
  // The first pixel of the current step; once more() is false, the pixels handled.
  VELMORA_KERNEL_TARGET std::int32_t index() const { return m_index; }

  VELMORA_KERNEL_TARGET V load(const std::uint8_t* row) const {
    // Masked access costs more than plain access: whole steps use the plain form.
    if constexpr (Ops::kMaskedAccess) {
      if (m_step != Ops::kPixels) return Ops::loadFirst(row + m_index * 4, m_step);
    }
    return Ops::load(row + m_index * 4);
  }
  VELMORA_KERNEL_TARGET void store(std::uint8_t* row, V pixels) const {
    if constexpr (Ops::kMaskedAccess) {
      if (m_step != Ops::kPixels) {
        Ops::storeFirst(row + m_index * 4, pixels, m_step);
        return;
      }
    }
    Ops::store(row + m_index * 4, pixels);
  }

 private:
  std::int32_t m_count;
  std::int32_t m_index = 0;
  std::int32_t m_step = Ops::kPixels;
};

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
  const V zero = Ops::zero();
  const V opacity16 = Ops::set1_16(static_cast<std::int16_t>(opacity));
  const V inverseOpacity16 = Ops::set1_16(static_cast<std::int16_t>(256 - opacity));
  const V alphaBytes = Ops::set1_32(static_cast<std::int32_t>(0xFF000000u));
  RowWalk<Ops> walk(target, count);
  for (; walk.more(); walk.next()) {
    const V src = walk.load(source);
    const V dst = walk.load(target);
    const V low = rgbTargetLanes<Ops, Mode, SourceAlpha, Opaque>(
        Ops::unpacklo8(src, zero), Ops::unpacklo8(dst, zero), opacity16, inverseOpacity16);
    const V high = rgbTargetLanes<Ops, Mode, SourceAlpha, Opaque>(
        Ops::unpackhi8(src, zero), Ops::unpackhi8(dst, zero), opacity16, inverseOpacity16);
    V keep = alphaBytes;
    if constexpr (SourceAlpha)
      keep = Ops::or_(keep, Ops::cmpeq32(Ops::and_(src, alphaBytes), zero));
    const V result = Ops::or_(Ops::andnot(keep, Ops::packus16(low, high)), Ops::and_(dst, keep));
    walk.store(target, result);
  }
  if (const std::int32_t i = walk.index(); i < count) {
    referenceCompositeRow(Rgb32, Mode, SourceAlpha ? Argb32 : Rgb32, Opaque)(
        target + i * 4, source + i * 4, count - i, opacity, colorKey);
  }
}

// Normal mode, opaque Rgb32 source into an Argb32 target: the colour is copied, alpha set.
template <class Ops>
VELMORA_KERNEL_TARGET void argbTargetCopyRowFast(std::uint8_t* target, const std::uint8_t* source,
                                                 std::int32_t count, std::int32_t, std::uint32_t) {
  using V = typename Ops::V;
  const V alphaBytes = Ops::set1_32(static_cast<std::int32_t>(0xFF000000u));
  RowWalk<Ops> walk(target, count);
  for (; walk.more(); walk.next()) walk.store(target, Ops::or_(walk.load(source), alphaBytes));
  for (std::int32_t i = walk.index(); i < count; ++i) {
    target[i * 4 + 0] = source[i * 4 + 0];
    target[i * 4 + 1] = source[i * 4 + 1];
    target[i * 4 + 2] = source[i * 4 + 2];
    target[i * 4 + 3] = 255;
  }
}

// Transparent colour into an Rgb32 target: pixels whose low 24 bits equal the key keep the
// target; the others are copied (B, G, R) or mixed at the opacity as in normal mode.
template <class Ops, bool Opaque>
VELMORA_KERNEL_TARGET void rgbTargetKeyRowFast(std::uint8_t* target, const std::uint8_t* source,
                                               std::int32_t count, std::int32_t opacity,
                                               std::uint32_t colorKey) {
  using V = typename Ops::V;
  const V zero = Ops::zero();
  const V opacity16 = Ops::set1_16(static_cast<std::int16_t>(opacity));
  const V inverseOpacity16 = Ops::set1_16(static_cast<std::int16_t>(256 - opacity));
  const V alphaBytes = Ops::set1_32(static_cast<std::int32_t>(0xFF000000u));
  const V colourBytes = Ops::set1_32(0x00FFFFFF);
  const V key = Ops::set1_32(static_cast<std::int32_t>(colorKey & 0xFFFFFFu));
  RowWalk<Ops> walk(target, count);
  for (; walk.more(); walk.next()) {
    const V src = walk.load(source);
    const V dst = walk.load(target);
    V result = src;
    if constexpr (!Opaque) {
      const V low = rgbTargetLanes<Ops, kModeNormal, false, false>(
          Ops::unpacklo8(src, zero), Ops::unpacklo8(dst, zero), opacity16, inverseOpacity16);
      const V high = rgbTargetLanes<Ops, kModeNormal, false, false>(
          Ops::unpackhi8(src, zero), Ops::unpackhi8(dst, zero), opacity16, inverseOpacity16);
      result = Ops::packus16(low, high);
    }
    const V keep = Ops::or_(alphaBytes, Ops::cmpeq32(Ops::and_(src, colourBytes), key));
    walk.store(target, Ops::or_(Ops::andnot(keep, result), Ops::and_(dst, keep)));
  }
  if (const std::int32_t i = walk.index(); i < count) {
    referenceCompositeRow(Rgb32, kModeTransparentColor, Rgb32, Opaque)(
        target + i * 4, source + i * 4, count - i, opacity, colorKey);
  }
}

// --- Argb32 targets: source-over with a blend function, straight alpha. Products stay in
// 16-bit lanes (every one is at most 255 * 255); the final un-premultiplying division is done
// in single-precision floats exactly as the reference does it: colour / (ra / 255.0f),
// truncated, with ra / 255.0f formed bit-exactly without dividing.

// ra / 255.0f per 32-bit lane without a division. 1/255 in binary is 0.00000001 repeated, so
// ra / 255 is ra's bits repeated every eight places: ra * (2^-8 + 2^-16 + 2^-24) holds the first
// 24 significant bits exactly, and the rest (ra / 255 * 2^-24) always lies above half a unit of
// the last place (ra's own top bit comes next), so rounding to nearest adds one unit: the next
// float up. For ra = 255 that is 1.0 exactly. A unit test runs every ra and every colour below it
// through the rows against the plain routine. A result alpha of 0 leaves its pixel as it was; it
// is divided by as if it were 1, which keeps the float division off the slow path of tiny
// divisors.
template <class Ops>
VELMORA_KERNEL_TARGET inline typename Ops::F alphaQuotients(typename Ops::V ra) {
  const auto truncated = Ops::mul_ps(Ops::max_ps(Ops::cvtepi32_ps(ra), Ops::set1_ps(1.0f)),
                                     Ops::set1_ps(0x010101p-24f));
  return Ops::castToFloat(Ops::add32(Ops::castToInt(truncated), Ops::set1_32(1)));
}

// Un-premultiplies the colour lanes of pixel pair `Half` (0 = first, 1 = second of each group of
// four) by their pixel's ra / 255.0f, given per pixel in `quotients` (one float lane per pixel).
template <class Ops, int Half>
VELMORA_KERNEL_TARGET inline typename Ops::V divideByAlpha(typename Ops::V colour,
                                                           typename Ops::F quotients) {
  using V = typename Ops::V;
  const V zero = Ops::zero();
  const auto first = Ops::div_ps(Ops::cvtepi32_ps(Ops::unpacklo16(colour, zero)),
                                 Ops::template broadcastPixel<Half * 2>(quotients));
  const auto second = Ops::div_ps(Ops::cvtepi32_ps(Ops::unpackhi16(colour, zero)),
                                  Ops::template broadcastPixel<Half * 2 + 1>(quotients));
  const V packed = Ops::packs32(Ops::cvttps_epi32(first), Ops::cvttps_epi32(second));
  return Ops::min16(packed, Ops::set1_16(255));
}

template <class Ops, int Mode>
VELMORA_KERNEL_TARGET inline typename Ops::V blendLanes(typename Ops::V d, typename Ops::V s) {
  using V = typename Ops::V;
  const V c255 = Ops::set1_16(255);
  if constexpr (Mode == kModeAdd) return Ops::min16(Ops::add16(d, s), c255);
  if constexpr (Mode == kModeMultiply) return Ops::srli16_8(Ops::mullo16(d, s));
  if constexpr (Mode == kModeScreen)
    return Ops::min16(Ops::sub16(Ops::add16(d, s), Ops::srli16_8(Ops::mullo16(d, s))), c255);
  return s;
}

// The colour of one pixel pair per group of four in 16-bit lanes; `f` is the source coverage per
// lane and `quotients` holds ra / 255.0f per pixel. The alpha lanes come out as junk: the caller
// puts the result alpha, computed once per pixel, in their place.
//
// With Divide false every pixel of the vector has ra = 255, so ra / 255.0f is exactly 1 and the
// division would return the colour unchanged; it is skipped.
template <class Ops, int Mode, int Half, bool Divide>
VELMORA_KERNEL_TARGET inline typename Ops::V argbOverLanes(typename Ops::V s, typename Ops::V d,
                                                           typename Ops::V f,
                                                           typename Ops::F quotients) {
  using V = typename Ops::V;
  const V c255 = Ops::set1_16(255);
  const V da = Ops::broadcastAlpha16(d);
  const V inverseF = Ops::sub16(c255, f);
  const V dd = Ops::srli16_8(Ops::mullo16(d, da));
  const V ss = Ops::srli16_8(Ops::mullo16(s, f));
  V colour = Ops::srli16_8(Ops::mullo16(inverseF, dd));
  if constexpr (Mode == kModeNormal || Mode == kModeTransparentColor) {
    colour = Ops::add16(colour, ss);
  } else {
    const V blended = Ops::srli16_8(
        Ops::mullo16(Ops::srli16_8(Ops::mullo16(blendLanes<Ops, Mode>(d, s), da)), f));
    colour = Ops::add16(Ops::add16(colour, blended),
                        Ops::srli16_8(Ops::mullo16(ss, Ops::sub16(c255, da))));
  }
  if constexpr (Divide) return divideByAlpha<Ops, Half>(colour, quotients);
  return Ops::min16(colour, c255);
}

// An opaque Rgb32 source over an Argb32 target with a blend mode other than normal.
template <class Ops, int Mode>
VELMORA_KERNEL_TARGET inline typename Ops::V argbOpaqueRgbLanes(typename Ops::V s,
                                                                typename Ops::V d) {
  using V = typename Ops::V;
  const V da = Ops::broadcastAlpha16(d);
  return Ops::add16(Ops::srli16_8(Ops::mullo16(blendLanes<Ops, Mode>(d, s), da)),
                    Ops::srli16_8(Ops::mullo16(s, Ops::sub16(Ops::set1_16(255), da))));
}

template <class Ops, int Mode, bool SourceAlpha, bool Opaque>
VELMORA_KERNEL_TARGET void argbTargetRowFast(std::uint8_t* target, const std::uint8_t* source,
                                             std::int32_t count, std::int32_t opacity,
                                             std::uint32_t colorKey) {
  using V = typename Ops::V;
  constexpr bool kOpaqueRgb = !SourceAlpha && Opaque;
  const V zero = Ops::zero();
  const V opacity16 = Ops::set1_16(static_cast<std::int16_t>(opacity));
  const V opacity32 = Ops::set1_32(opacity);
  const V c255x32 = Ops::set1_32(255);
  const V alphaBytes = Ops::set1_32(static_cast<std::int32_t>(0xFF000000u));
  const V colourBytes = Ops::set1_32(0x00FFFFFF);
  const V key = Ops::set1_32(static_cast<std::int32_t>(colorKey & 0xFFFFFFu));
  RowWalk<Ops> walk(target, count);
  for (; walk.more(); walk.next()) {
    const V src = walk.load(source);
    if constexpr (SourceAlpha) {
      // Wholly transparent stretches (the empty parts of sprites) change nothing.
      if (Ops::allTrue(Ops::cmpeq32(Ops::and_(src, alphaBytes), zero))) continue;
    }
    const V dst = walk.load(target);
    V halves[2];
    V pixelRa = zero;
    const V srcLow = Ops::unpacklo8(src, zero), srcHigh = Ops::unpackhi8(src, zero);
    const V dstLow = Ops::unpacklo8(dst, zero), dstHigh = Ops::unpackhi8(dst, zero);
    if constexpr (kOpaqueRgb) {
      halves[0] = argbOpaqueRgbLanes<Ops, Mode>(srcLow, dstLow);
      halves[1] = argbOpaqueRgbLanes<Ops, Mode>(srcHigh, dstHigh);
    } else {
      // The result alpha once per pixel in 32-bit lanes (the products fit in the low 16 bits),
      // so ra / 255.0f costs one division for all pixels of the vector.
      V pixelF = opacity32;
      if constexpr (SourceAlpha) {
        pixelF = Ops::srli32_24(src);
        if constexpr (!Opaque) pixelF = Ops::srli32_8(Ops::mullo16(pixelF, opacity32));
      }
      const V pixelDa = Ops::srli32_24(dst);
      pixelRa =
          Ops::add32(Ops::srli32_8(Ops::mullo16(pixelDa, Ops::sub32(c255x32, pixelF))), pixelF);
      V fLow = opacity16, fHigh = opacity16;
      if constexpr (SourceAlpha) {
        fLow = Ops::broadcastAlpha16(srcLow);
        fHigh = Ops::broadcastAlpha16(srcHigh);
        if constexpr (!Opaque) {
          fLow = Ops::srli16_8(Ops::mullo16(fLow, opacity16));
          fHigh = Ops::srli16_8(Ops::mullo16(fHigh, opacity16));
        }
      }
      if (Ops::allTrue(Ops::cmpeq32(pixelRa, c255x32))) {
        const auto unused = Ops::set1_ps(1.0f);
        halves[0] = argbOverLanes<Ops, Mode, 0, false>(srcLow, dstLow, fLow, unused);
        halves[1] = argbOverLanes<Ops, Mode, 1, false>(srcHigh, dstHigh, fHigh, unused);
      } else {
        const auto quotients = alphaQuotients<Ops>(pixelRa);
        halves[0] = argbOverLanes<Ops, Mode, 0, true>(srcLow, dstLow, fLow, quotients);
        halves[1] = argbOverLanes<Ops, Mode, 1, true>(srcHigh, dstHigh, fHigh, quotients);
      }
    }
    V result = Ops::packus16(halves[0], halves[1]);
    V keep = zero;
    if constexpr (kOpaqueRgb) {
      result = Ops::or_(result, alphaBytes);
    } else {
      result = Ops::or_(Ops::andnot(alphaBytes, result), Ops::slli32_24(pixelRa));
      // A result alpha of 0 leaves the pixel as it was.
      keep = Ops::cmpeq32(pixelRa, zero);
    }
    if constexpr (SourceAlpha)
      keep = Ops::or_(keep, Ops::cmpeq32(Ops::and_(src, alphaBytes), zero));
    if constexpr (Mode == kModeTransparentColor)
      keep = Ops::or_(keep, Ops::cmpeq32(Ops::and_(src, colourBytes), key));
    walk.store(target, Ops::or_(Ops::andnot(keep, result), Ops::and_(dst, keep)));
  }
  if (const std::int32_t i = walk.index(); i < count) {
    referenceCompositeRow(Argb32, Mode, SourceAlpha ? Argb32 : Rgb32, Opaque)(
        target + i * 4, source + i * 4, count - i, opacity, colorKey);
  }
}

// --- Argb32 targets in planes (composite_avx2_argb.cpp, composite_avx512_argb.cpp): a group of
// pixels is turned into one register of 16-bit lanes per channel, so per-pixel quantities (the
// coverage f, the target alpha, the result alpha) sit in the same lanes as the colours they
// weight and no lane has to be broadcast. The arithmetic is the reference's: 16-bit products of
// values up to 255, ">> 8" for every shift and "/ 256" of non-negative values, and the float
// division lane by lane (division is exact per lane in IEEE arithmetic, so the same float
// operations give the same results).

template <class Ops>
struct Planes {
  typename Ops::V b, g, r, a;
};

// The weights of a group of pixels, each shifted left by 8: for a factor w (0..255) given as
// w << 8, (x * w) >> 8 is the high half of the 16-bit product, one instruction.
template <class Ops>
struct PlaneWeights {
  typename Ops::V f, inverseF, da, inverseDa;
};

template <class Ops>
VELMORA_KERNEL_TARGET inline PlaneWeights<Ops> planeWeights(typename Ops::V f, typename Ops::V da) {
  const typename Ops::V c255x256 = Ops::set1_16(static_cast<std::int16_t>(255 << 8));
  PlaneWeights<Ops> w;
  w.f = Ops::slli16_8(f);
  w.inverseF = Ops::sub16(c255x256, w.f);
  w.da = Ops::slli16_8(da);
  w.inverseDa = Ops::sub16(c255x256, w.da);
  return w;
}

// The result alpha ra = ((da * (255 - f)) >> 8) + f.
template <class Ops>
VELMORA_KERNEL_TARGET inline typename Ops::V planeResultAlpha(typename Ops::V f, typename Ops::V da,
                                                              const PlaneWeights<Ops>& w) {
  return Ops::add16(Ops::mulhiu16(da, w.inverseF), f);
}

// The premultiplied result colour of one channel before the division.
template <class Ops, int Mode>
VELMORA_KERNEL_TARGET inline typename Ops::V premultipliedPlane(typename Ops::V s,
                                                                typename Ops::V d,
                                                                const PlaneWeights<Ops>& w) {
  using V = typename Ops::V;
  const V dd = Ops::mulhiu16(d, w.da);
  const V ss = Ops::mulhiu16(s, w.f);
  const V kept = Ops::mulhiu16(dd, w.inverseF);
  if constexpr (Mode == kModeNormal || Mode == kModeTransparentColor) {
    return Ops::add16(kept, ss);
  } else {
    const V blended = Ops::mulhiu16(Ops::mulhiu16(blendLanes<Ops, Mode>(d, s), w.da), w.f);
    return Ops::add16(Ops::add16(kept, blended), Ops::mulhiu16(ss, w.inverseDa));
  }
}

// (int)(colour / quotient) lane by lane; the quotients are given for the lanes of the low and
// high 16-bit halves of each 128-bit block.
template <class Ops>
VELMORA_KERNEL_TARGET inline typename Ops::V dividePlane(typename Ops::V colour,
                                                         typename Ops::F lowQuotients,
                                                         typename Ops::F highQuotients) {
  const typename Ops::V zero = Ops::zero();
  const auto low = Ops::div_ps(Ops::cvtepi32_ps(Ops::unpacklo16(colour, zero)), lowQuotients);
  const auto high = Ops::div_ps(Ops::cvtepi32_ps(Ops::unpackhi16(colour, zero)), highQuotients);
  return Ops::packs32(Ops::cvttps_epi32(low), Ops::cvttps_epi32(high));
}

// Un-premultiplies the colour planes by ra / 255.0f. Where ra >= 1 the colour is below ra (the
// terms weighted by the old coverage are at most ra's first term, the others at most
// 255 * f / 256, all floored), so the quotient stays below 255 and the reference's clamp never
// acts. Pixels with ra = 0 divide as if ra were 1 and are left as they were by the caller.
template <class Ops>
VELMORA_KERNEL_TARGET inline void divideColourPlanes(Planes<Ops>& planes) {
  const typename Ops::V zero = Ops::zero();
  const auto lowQuotients = alphaQuotients<Ops>(Ops::unpacklo16(planes.a, zero));
  const auto highQuotients = alphaQuotients<Ops>(Ops::unpackhi16(planes.a, zero));
  planes.b = dividePlane<Ops>(planes.b, lowQuotients, highQuotients);
  planes.g = dividePlane<Ops>(planes.g, lowQuotients, highQuotients);
  planes.r = dividePlane<Ops>(planes.r, lowQuotients, highQuotients);
}

// The planes of a group's result from its source and target planes; f is the coverage. Leaves
// the division to the caller, which can skip it when every ra is 255.
template <class Ops, int Mode>
VELMORA_KERNEL_TARGET inline Planes<Ops> composePlanes(const Planes<Ops>& s, const Planes<Ops>& d,
                                                       typename Ops::V f) {
  const PlaneWeights<Ops> w = planeWeights<Ops>(f, d.a);
  Planes<Ops> result;
  result.a = planeResultAlpha<Ops>(f, d.a, w);
  result.b = premultipliedPlane<Ops, Mode>(s.b, d.b, w);
  result.g = premultipliedPlane<Ops, Mode>(s.g, d.g, w);
  result.r = premultipliedPlane<Ops, Mode>(s.r, d.r, w);
  return result;
}

// Transparent colour at full opacity into an Argb32 target: a keyed copy with alpha 255.
template <class Ops>
VELMORA_KERNEL_TARGET void argbTargetKeyCopyRowFast(std::uint8_t* target,
                                                    const std::uint8_t* source, std::int32_t count,
                                                    std::int32_t opacity, std::uint32_t colorKey) {
  using V = typename Ops::V;
  const V alphaBytes = Ops::set1_32(static_cast<std::int32_t>(0xFF000000u));
  const V colourBytes = Ops::set1_32(0x00FFFFFF);
  const V key = Ops::set1_32(static_cast<std::int32_t>(colorKey & 0xFFFFFFu));
  RowWalk<Ops> walk(target, count);
  for (; walk.more(); walk.next()) {
    const V src = walk.load(source);
    const V dst = walk.load(target);
    const V keep = Ops::cmpeq32(Ops::and_(src, colourBytes), key);
    walk.store(target,
               Ops::or_(Ops::andnot(keep, Ops::or_(src, alphaBytes)), Ops::and_(dst, keep)));
  }
  if (const std::int32_t i = walk.index(); i < count) {
    referenceCompositeRow(Argb32, kModeTransparentColor, Rgb32, true)(
        target + i * 4, source + i * 4, count - i, opacity, colorKey);
  }
}

template <class Ops, int Mode>
CompositeRowFunction argbTargetFast(bool sourceAlpha, bool opaque) {
  if (sourceAlpha)
    return opaque ? argbTargetRowFast<Ops, Mode, true, true>
                  : argbTargetRowFast<Ops, Mode, true, false>;
  return opaque ? argbTargetRowFast<Ops, Mode, false, true>
                : argbTargetRowFast<Ops, Mode, false, false>;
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
  if (targetFormat == Argb32) {
    switch (mode) {
      case kModeNormal:
        if (!sourceAlpha && opaque) return argbTargetCopyRowFast<Ops>;
        return argbTargetFast<Ops, kModeNormal>(sourceAlpha, opaque);
      case kModeAdd:
        return argbTargetFast<Ops, kModeAdd>(sourceAlpha, opaque);
      case kModeMultiply:
        return argbTargetFast<Ops, kModeMultiply>(sourceAlpha, opaque);
      case kModeScreen:
        return argbTargetFast<Ops, kModeScreen>(sourceAlpha, opaque);
      default:
        // Mode 3 ignores the source alpha; at full opacity it is a keyed copy.
        return opaque ? argbTargetKeyCopyRowFast<Ops>
                      : argbTargetRowFast<Ops, kModeTransparentColor, false, false>;
    }
  }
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
      return opaque ? rgbTargetKeyRowFast<Ops, true> : rgbTargetKeyRowFast<Ops, false>;
  }
}

}  // namespace
}  // namespace velmora
