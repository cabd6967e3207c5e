// AVX2 rows for Argb32 targets that blend (every case whose result alpha can be below 255, so
// the colour must be un-premultiplied by the float ra / 255.0f as the plain routine does it).
//
// Sixteen pixels are taken at a time and turned into planes: one register of 16-bit lanes per
// channel. Per-pixel quantities (the coverage f, the target alpha, the result alpha) then sit in
// the same lanes as the colours they weight, so no lane has to be broadcast, and no work is spent
// on alpha lanes that the interleaved layout would carry through the division. The planes keep
// the pixels in the order 0-3, 8-11 | 4-7, 12-15, which the way back undoes.
//
// The arithmetic is the plain routine's: 16-bit products of values up to 255, ">> 8" for every
// shift and "/ 256" of non-negative values, and the float division lane by lane (division is
// exact per lane in IEEE arithmetic, so the same float operations give the same results). The
// divisor ra / 255.0f is formed with a multiplication and an integer step that give the same
// float bits, so the division unit, the bottleneck of this loop, only divides colours.
#include "graphics/composite_simd.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define VELMORA_AVX2 __attribute__((target("avx2")))

namespace velmora {
namespace {

struct Planes {
  __m256i b, g, r, a;
};

// Byte order that gathers each channel of four pixels into one 32-bit group (and back: the
// transpose of a 4x4 byte block is its own inverse).
VELMORA_AVX2 inline __m256i channelGroups() {
  return _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5,
                          9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
}

// Pixels 0-7 and 8-15 to planes.
VELMORA_AVX2 inline Planes toPlanes(__m256i first, __m256i second) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i a = _mm256_shuffle_epi8(first, channelGroups());
  const __m256i b = _mm256_shuffle_epi8(second, channelGroups());
  const __m256i blueGreen = _mm256_unpacklo_epi32(a, b);
  const __m256i redAlpha = _mm256_unpackhi_epi32(a, b);
  return {_mm256_unpacklo_epi8(blueGreen, zero), _mm256_unpackhi_epi8(blueGreen, zero),
          _mm256_unpacklo_epi8(redAlpha, zero), _mm256_unpackhi_epi8(redAlpha, zero)};
}

// Planes (every lane 0..255) back to pixels 0-7 and 8-15.
VELMORA_AVX2 inline void fromPlanes(const Planes& planes, __m256i& first, __m256i& second) {
  const __m256i blueGreen = _mm256_shuffle_epi32(_mm256_packus_epi16(planes.b, planes.g), 0xD8);
  const __m256i redAlpha = _mm256_shuffle_epi32(_mm256_packus_epi16(planes.r, planes.a), 0xD8);
  first = _mm256_shuffle_epi8(_mm256_unpacklo_epi64(blueGreen, redAlpha), channelGroups());
  second = _mm256_shuffle_epi8(_mm256_unpackhi_epi64(blueGreen, redAlpha), channelGroups());
}

VELMORA_AVX2 inline __m256i mulShr8(__m256i a, __m256i b) {
  return _mm256_srli_epi16(_mm256_mullo_epi16(a, b), 8);
}

// (a * b) >> 8 for a factor b (0..255) given as b << 8: the high half of the 16-bit product is
// the same floor in one instruction. The per-pixel weights are shifted once and used by all
// three channels.
VELMORA_AVX2 inline __m256i mulShifted(__m256i a, __m256i shiftedB) {
  return _mm256_mulhi_epu16(a, shiftedB);
}

// The weights of one group of sixteen pixels, each shifted left by 8 for mulShifted.
struct Weights {
  __m256i f, inverseF, da, inverseDa;
};

// The blend function B(d, s) of a mode.
template <int Mode>
VELMORA_AVX2 inline __m256i blend(__m256i d, __m256i s) {
  const __m256i c255 = _mm256_set1_epi16(255);
  if constexpr (Mode == kModeAdd) return _mm256_min_epi16(_mm256_add_epi16(d, s), c255);
  if constexpr (Mode == kModeMultiply) return mulShr8(d, s);
  if constexpr (Mode == kModeScreen)
    return _mm256_min_epi16(_mm256_sub_epi16(_mm256_add_epi16(d, s), mulShr8(d, s)), c255);
  return s;
}

// The premultiplied result colour of one channel before the division.
template <int Mode>
VELMORA_AVX2 inline __m256i premultipliedColour(__m256i s, __m256i d, const Weights& w) {
  const __m256i dd = mulShifted(d, w.da);
  const __m256i ss = mulShifted(s, w.f);
  const __m256i kept = mulShifted(dd, w.inverseF);
  if constexpr (Mode == kModeNormal || Mode == kModeTransparentColor) {
    return _mm256_add_epi16(kept, ss);
  } else {
    const __m256i blended = mulShifted(mulShifted(blend<Mode>(d, s), w.da), w.f);
    return _mm256_add_epi16(_mm256_add_epi16(kept, blended), mulShifted(ss, w.inverseDa));
  }
}

// ra / 255.0f without a division. 1/255 in binary is 0.00000001 repeated, so ra / 255 is ra's
// bits repeated every eight places: ra * (2^-8 + 2^-16 + 2^-24) holds the first 24 significant
// bits exactly, and the rest (ra / 255 * 2^-24) always lies above half a unit of the last place
// (ra's own top bit comes next), so rounding to nearest adds one unit: the next float up. For
// ra = 255 that is 1.0 exactly. A unit test runs every ra and every colour below it through the
// rows against the plain routine.
VELMORA_AVX2 inline __m256 alphaQuotients(__m256i ra32) {
  const __m256 truncated = _mm256_mul_ps(_mm256_cvtepi32_ps(ra32), _mm256_set1_ps(0x010101p-24f));
  return _mm256_castsi256_ps(
      _mm256_add_epi32(_mm256_castps_si256(truncated), _mm256_set1_epi32(1)));
}

// (int)(colour / quotient) lane by lane; the quotients are ra / 255.0f for the lanes of the low
// and high 16-bit halves of each 128-bit half. Where ra >= 1 the colour is below ra (the terms
// weighted by the old coverage are at most ra's first term, the others at most 255 * f / 256,
// all floored), so the quotient stays below 255 and the plain routine's clamp never acts; pixels
// with ra = 0 are left as they were, whatever their lanes hold.
VELMORA_AVX2 inline __m256i divide(__m256i colour, __m256 lowQuotients, __m256 highQuotients) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256 low =
      _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(colour, zero)), lowQuotients);
  const __m256 high =
      _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(colour, zero)), highQuotients);
  return _mm256_packs_epi32(_mm256_cvttps_epi32(low), _mm256_cvttps_epi32(high));
}

template <int Mode, bool SourceAlpha, bool Opaque>
VELMORA_AVX2 void argbPlanarRow(std::uint8_t* target, const std::uint8_t* source,
                                std::int32_t count, std::int32_t opacity, std::uint32_t colorKey) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i opacity16 = _mm256_set1_epi16(static_cast<std::int16_t>(opacity));
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
  const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i key = _mm256_set1_epi32(static_cast<std::int32_t>(colorKey & 0xFFFFFFu));
  const __m256i c255x256 = _mm256_set1_epi16(static_cast<std::int16_t>(255 << 8));
  std::int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    std::uint8_t* out = target + static_cast<std::size_t>(i) * 4;
    const std::uint8_t* in = source + static_cast<std::size_t>(i) * 4;
    const __m256i src0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i src1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    if constexpr (SourceAlpha) {
      // Wholly transparent stretches (the empty parts of sprites) change nothing.
      if (_mm256_testz_si256(_mm256_or_si256(src0, src1), alphaBytes)) continue;
    }
    const __m256i dst0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    const __m256i dst1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + 32));
    const Planes s = toPlanes(src0, src1);
    const Planes d = toPlanes(dst0, dst1);
    __m256i f = opacity16;
    if constexpr (SourceAlpha) f = Opaque ? s.a : mulShr8(s.a, opacity16);
    Weights w;
    w.f = _mm256_slli_epi16(f, 8);
    w.inverseF = _mm256_sub_epi16(c255x256, w.f);
    w.da = _mm256_slli_epi16(d.a, 8);
    w.inverseDa = _mm256_sub_epi16(c255x256, w.da);
    Planes result;
    result.a = _mm256_add_epi16(mulShifted(d.a, w.inverseF), f);
    result.b = premultipliedColour<Mode>(s.b, d.b, w);
    result.g = premultipliedColour<Mode>(s.g, d.g, w);
    result.r = premultipliedColour<Mode>(s.r, d.r, w);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(result.a, c255)) == -1) {
      // Every ra is 255: ra / 255.0f is exactly 1 and the division changes nothing.
      result.b = _mm256_min_epi16(result.b, c255);
      result.g = _mm256_min_epi16(result.g, c255);
      result.r = _mm256_min_epi16(result.r, c255);
    } else {
      // A result alpha of 0 leaves the pixel as it was; dividing by 1 there instead of by the
      // tiny number the bit trick gives for 0 keeps the division off its slow path.
      const __m256i divisors = _mm256_max_epi16(result.a, _mm256_set1_epi16(1));
      const __m256 lowQuotients = alphaQuotients(_mm256_unpacklo_epi16(divisors, zero));
      const __m256 highQuotients = alphaQuotients(_mm256_unpackhi_epi16(divisors, zero));
      result.b = divide(result.b, lowQuotients, highQuotients);
      result.g = divide(result.g, lowQuotients, highQuotients);
      result.r = divide(result.r, lowQuotients, highQuotients);
    }
    __m256i pixels[2];
    fromPlanes(result, pixels[0], pixels[1]);
    const __m256i sources[2] = {src0, src1};
    const __m256i targets[2] = {dst0, dst1};
    for (int half = 0; half < 2; ++half) {
      // A result alpha of 0, a transparent source pixel or the key colour leave the pixel. The
      // result alpha is at least f, so it can only be 0 where f is: never without source alpha
      // (f is the opacity, at least 1), and at full opacity only where the source alpha is 0.
      __m256i keep = zero;
      if constexpr (SourceAlpha)
        keep = _mm256_cmpeq_epi32(_mm256_and_si256(sources[half], alphaBytes), zero);
      if constexpr (SourceAlpha && !Opaque)
        keep = _mm256_or_si256(
            keep, _mm256_cmpeq_epi32(_mm256_and_si256(pixels[half], alphaBytes), zero));
      if constexpr (Mode == kModeTransparentColor)
        keep = _mm256_or_si256(
            keep, _mm256_cmpeq_epi32(_mm256_and_si256(sources[half], colourBytes), key));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + half * 32),
                          _mm256_blendv_epi8(pixels[half], targets[half], keep));
    }
  }
  if (i < count) {
    referenceCompositeRow(Argb32, Mode, SourceAlpha ? Argb32 : Rgb32, Opaque)(
        target + static_cast<std::size_t>(i) * 4, source + static_cast<std::size_t>(i) * 4,
        count - i, opacity, colorKey);
  }
}

template <int Mode>
CompositeRowFunction planarFor(bool sourceAlpha, bool opaque) {
  if (sourceAlpha)
    return opaque ? argbPlanarRow<Mode, true, true> : argbPlanarRow<Mode, true, false>;
  return opaque ? nullptr : argbPlanarRow<Mode, false, false>;
}

}  // namespace

CompositeRowFunction avx2ArgbBlendRow(std::int32_t mode, std::int32_t sourceFormat, bool opaque) {
  if (mode < 0 || mode >= kLayerModeCount) mode = kModeNormal;
  const bool sourceAlpha = sourceFormat == Argb32;
  switch (mode) {
    case kModeNormal:
      return planarFor<kModeNormal>(sourceAlpha, opaque);
    case kModeAdd:
      return planarFor<kModeAdd>(sourceAlpha, opaque);
    case kModeMultiply:
      return planarFor<kModeMultiply>(sourceAlpha, opaque);
    case kModeScreen:
      return planarFor<kModeScreen>(sourceAlpha, opaque);
    default:
      // Mode 3 reads every source as Rgb32.
      return opaque ? nullptr : argbPlanarRow<kModeTransparentColor, false, false>;
  }
}

}  // namespace velmora

#else

namespace velmora {
CompositeRowFunction avx2ArgbBlendRow(std::int32_t, std::int32_t, bool) {
  return nullptr;
}
}  // namespace velmora

#endif
