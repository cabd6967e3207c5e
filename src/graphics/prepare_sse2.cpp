// SSE2 bilinear resampling of interior runs: four output pixels per step. Each pixel's two
// neighbour pairs (top and bottom row) are loaded as 8 bytes each and widened to 16-bit lanes;
// the weights are computed for four pixels at once in 32-bit lanes and spread to the channel
// lanes. Every product is at most 255 * 256, so 16-bit multiplies and ">> 8" give exactly the
// plain walk's per-term shifts, and the final pack saturates as its min(255) does.
#include "graphics/prepare_resample.h"

#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

namespace velmora {
namespace {

// The sum of the four weighted neighbours of one pixel in the low 64 bits (B, G, R, A), given
// its top and bottom pairs and the weights [top-left x4, top-right x4], [bottom-left x4,
// bottom-right x4].
inline __m128i mixPixel(const std::uint8_t* top, std::size_t pitch, __m128i topWeights,
                        __m128i bottomWeights) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i upper =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
  const __m128i lower =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + pitch)), zero);
  const __m128i terms = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(upper, topWeights), 8),
                                      _mm_srli_epi16(_mm_mullo_epi16(lower, bottomWeights), 8));
  return _mm_add_epi16(terms, _mm_shuffle_epi32(terms, 0x4E));
}

// The weight of the neighbour pair (left, right) of pixel k, spread to [left x4, right x4]; the
// pair is packed as left | right << 16 in each pixel's 32-bit lane of `packed`.
inline void spreadWeights(__m128i packed, __m128i out[4]) {
  const __m128i low = _mm_unpacklo_epi16(packed, packed);
  const __m128i high = _mm_unpackhi_epi16(packed, packed);
  out[0] = _mm_unpacklo_epi32(low, low);
  out[1] = _mm_unpackhi_epi32(low, low);
  out[2] = _mm_unpacklo_epi32(high, high);
  out[3] = _mm_unpackhi_epi32(high, high);
}

// ((a * b) >> 8) + 1 for 32-bit lanes holding values whose product fits in 16 bits.
inline __m128i weight(__m128i a, __m128i b) {
  return _mm_add_epi32(_mm_srli_epi32(_mm_mullo_epi16(a, b), 8), _mm_set1_epi32(1));
}

// One weighted mask neighbour per pixel: (tap * weight) >> 8.
inline __m128i maskTerm(const std::int32_t* taps, __m128i weights) {
  const __m128i tap = _mm_load_si128(reinterpret_cast<const __m128i*>(taps));
  return _mm_srli_epi32(_mm_mullo_epi16(tap, weights), 8);
}

template <bool HasMask>
std::int32_t interiorRun(const ResampleSource& source, std::uint32_t u, std::uint32_t v,
                         std::uint32_t stepU, std::uint32_t stepV, std::int32_t count,
                         std::uint8_t* out) {
  const std::size_t pitch = source.imagePitch;
  const std::uint8_t* base = source.imageRows + static_cast<std::size_t>(source.sourceTop) * pitch +
                             static_cast<std::size_t>(source.sourceLeft) * 4;
  const std::size_t maskPitch = source.maskPitch;
  const std::uint8_t* maskBase =
      HasMask ? source.maskRows + static_cast<std::size_t>(source.sourceTop) * maskPitch +
                    static_cast<std::size_t>(source.sourceLeft)
              : nullptr;
  const __m128i c255 = _mm_set1_epi32(255);
  const __m128i c256 = _mm_set1_epi32(256);
  const __m128i one = _mm_set1_epi32(1);
  __m128i us = _mm_set_epi32(static_cast<int>(u + 3 * stepU), static_cast<int>(u + 2 * stepU),
                             static_cast<int>(u + stepU), static_cast<int>(u));
  __m128i vs = _mm_set_epi32(static_cast<int>(v + 3 * stepV), static_cast<int>(v + 2 * stepV),
                             static_cast<int>(v + stepV), static_cast<int>(v));
  const __m128i stepUs = _mm_set1_epi32(static_cast<int>(4 * stepU));
  const __m128i stepVs = _mm_set1_epi32(static_cast<int>(4 * stepV));
  std::int32_t done = 0;
  for (; done + 4 <= count; done += 4) {
    alignas(16) std::uint32_t uu[4], vv[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(uu), us);
    _mm_store_si128(reinterpret_cast<__m128i*>(vv), vs);
    const __m128i fx = _mm_and_si128(_mm_srli_epi32(us, 8), c255);
    const __m128i fy = _mm_and_si128(_mm_srli_epi32(vs, 8), c255);
    const __m128i inverseFx = _mm_sub_epi32(c255, fx);
    const __m128i inverseFy = _mm_sub_epi32(c256, fy);
    const __m128i fy1 = _mm_add_epi32(fy, one);
    const __m128i topLeft = weight(inverseFx, inverseFy), topRight = weight(fx, inverseFy);
    const __m128i bottomLeft = weight(inverseFx, fy1), bottomRight = weight(fx, fy1);
    __m128i topWeights[4], bottomWeights[4];
    spreadWeights(_mm_or_si128(topLeft, _mm_slli_epi32(topRight, 16)), topWeights);
    spreadWeights(_mm_or_si128(bottomLeft, _mm_slli_epi32(bottomRight, 16)), bottomWeights);
    __m128i sums[4];
    for (int k = 0; k < 4; ++k) {
      const std::uint8_t* top = base + static_cast<std::size_t>(vv[k] >> 16) * pitch +
                                static_cast<std::size_t>(uu[k] >> 16) * 4;
      sums[k] = mixPixel(top, pitch, topWeights[k], bottomWeights[k]);
    }
    __m128i pixels = _mm_packus_epi16(_mm_unpacklo_epi64(sums[0], sums[1]),
                                      _mm_unpacklo_epi64(sums[2], sums[3]));
    if constexpr (HasMask) {
      alignas(16) std::int32_t taps[4][4];
      for (int k = 0; k < 4; ++k) {
        const std::uint8_t* m =
            maskBase + static_cast<std::size_t>(vv[k] >> 16) * maskPitch + (uu[k] >> 16);
        taps[0][k] = m[0];
        taps[1][k] = m[1];
        taps[2][k] = m[maskPitch];
        taps[3][k] = m[maskPitch + 1];
      }
      __m128i mask = _mm_add_epi32(
          _mm_add_epi32(maskTerm(taps[0], topLeft), maskTerm(taps[1], topRight)),
          _mm_add_epi32(maskTerm(taps[2], bottomLeft), maskTerm(taps[3], bottomRight)));
      mask = _mm_min_epi16(mask, c255);
      const __m128i alpha = source.imageHasAlpha ? _mm_srli_epi32(pixels, 24) : c255;
      const __m128i maskedAlpha =
          _mm_srli_epi32(_mm_mullo_epi16(alpha, _mm_add_epi32(mask, one)), 8);
      pixels = _mm_or_si128(_mm_and_si128(pixels, _mm_set1_epi32(0x00FFFFFF)),
                            _mm_slli_epi32(maskedAlpha, 24));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<std::size_t>(done) * 4), pixels);
    us = _mm_add_epi32(us, stepUs);
    vs = _mm_add_epi32(vs, stepVs);
  }
  return done;
}

}  // namespace

InteriorRunFunction sse2InteriorRun(bool mask) {
  return mask ? interiorRun<true> : interiorRun<false>;
}

}  // namespace velmora

#else

namespace velmora {
InteriorRunFunction sse2InteriorRun(bool) {
  return nullptr;
}
}  // namespace velmora

#endif
