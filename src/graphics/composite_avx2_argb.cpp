// AVX2 rows for Argb32 targets that blend (every case whose result alpha can be below 255, so
// the colour must be un-premultiplied by the float ra / 255.0f as the plain routine does it).
//
// Sixteen pixels are taken at a time and turned into planes (see composite_kernels.h for the
// arithmetic on them, shared with the AVX-512 rows). The planes keep the pixels in the order
// 0-3, 8-11 | 4-7, 12-15, which the way back undoes.
#include "graphics/composite_simd.h"

#if defined(__x86_64__) || defined(__i386__)

#include "graphics/composite_avx2_ops.h"
#include "graphics/composite_kernels.h"

namespace velmora {
namespace {

using Avx2Planes = Planes<Avx2Ops>;

// Byte order that gathers each channel of four pixels into one 32-bit group (and back: the
// transpose of a 4x4 byte block is its own inverse).
VELMORA_KERNEL_TARGET inline __m256i channelGroups() {
  return _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5,
                          9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
}

// Pixels 0-7 and 8-15 to planes.
VELMORA_KERNEL_TARGET inline Avx2Planes toPlanes(__m256i first, __m256i second) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i a = _mm256_shuffle_epi8(first, channelGroups());
  const __m256i b = _mm256_shuffle_epi8(second, channelGroups());
  const __m256i blueGreen = _mm256_unpacklo_epi32(a, b);
  const __m256i redAlpha = _mm256_unpackhi_epi32(a, b);
  return {_mm256_unpacklo_epi8(blueGreen, zero), _mm256_unpackhi_epi8(blueGreen, zero),
          _mm256_unpacklo_epi8(redAlpha, zero), _mm256_unpackhi_epi8(redAlpha, zero)};
}

// Planes (every lane 0..255) back to pixels 0-7 and 8-15.
VELMORA_KERNEL_TARGET inline void fromPlanes(const Avx2Planes& planes, __m256i& first,
                                             __m256i& second) {
  const __m256i blueGreen = _mm256_shuffle_epi32(_mm256_packus_epi16(planes.b, planes.g), 0xD8);
  const __m256i redAlpha = _mm256_shuffle_epi32(_mm256_packus_epi16(planes.r, planes.a), 0xD8);
  first = _mm256_shuffle_epi8(_mm256_unpacklo_epi64(blueGreen, redAlpha), channelGroups());
  second = _mm256_shuffle_epi8(_mm256_unpackhi_epi64(blueGreen, redAlpha), channelGroups());
}

template <int Mode, bool SourceAlpha, bool Opaque>
VELMORA_KERNEL_TARGET void argbPlanarRow(std::uint8_t* target, const std::uint8_t* source,
                                         std::int32_t count, std::int32_t opacity,
                                         std::uint32_t colorKey) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c255 = _mm256_set1_epi16(255);
  const __m256i opacity16 = _mm256_set1_epi16(static_cast<std::int16_t>(opacity));
  const __m256i alphaBytes = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
  const __m256i colourBytes = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i key = _mm256_set1_epi32(static_cast<std::int32_t>(colorKey & 0xFFFFFFu));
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
    const Avx2Planes s = toPlanes(src0, src1);
    const Avx2Planes d = toPlanes(dst0, dst1);
    __m256i f = opacity16;
    if constexpr (SourceAlpha)
      f = Opaque ? s.a : Avx2Ops::srli16_8(Avx2Ops::mullo16(s.a, opacity16));
    Avx2Planes result = composePlanes<Avx2Ops, Mode>(s, d, f);
    // Where ra is 255, ra / 255.0f is exactly 1 and the division changes nothing; pixels with a
    // transparent source are left as they were. Opaque sprites over opaque or transparent
    // pixels need no division at all.
    __m256i skipsDivision = _mm256_cmpeq_epi16(result.a, c255);
    if constexpr (SourceAlpha)
      skipsDivision = _mm256_or_si256(skipsDivision, _mm256_cmpeq_epi16(s.a, zero));
    if (_mm256_movemask_epi8(skipsDivision) != -1) divideColourPlanes<Avx2Ops>(result);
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
