// AVX2 bilinear resampling of interior runs: eight output pixels per step, chosen at run time.
// The arithmetic is the SSE2 form's (prepare_sse2.cpp) on twice the width. The 8-to-16-bit
// unpacking works within 128-bit halves, so each 256-bit register carries pixels k and k + 4;
// the final pack puts them back in order.
#include "graphics/prepare_resample.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define VELMORA_AVX2 __attribute__((target("avx2")))

namespace velmora {
namespace {

// The 8-byte top pair and bottom pair of one pixel as one 128-bit value.
VELMORA_AVX2 inline __m128i loadPairs(const std::uint8_t* top, std::size_t pitch) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + pitch)));
}

// The weighted sums of pixels k (low half) and k + 4 (high half), each in the low 64 bits of
// its half.
VELMORA_AVX2 inline __m256i mixPixels(__m128i first, __m128i second, __m256i topWeights,
                                      __m256i bottomWeights) {
  const __m256i zero = _mm256_setzero_si256();
  // Pixel k goes to the low 128-bit half and pixel k + 4 to the high half, matching how
  // spreadWeights places their weights.
  const __m256i both = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
  // Each half's top pair widens to 16-bit channels here and its bottom pair on the next line.
  const __m256i upper = _mm256_unpacklo_epi8(both, zero);
  const __m256i lower = _mm256_unpackhi_epi8(both, zero);
  const __m256i terms =
      _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(upper, topWeights), 8),
                       _mm256_srli_epi16(_mm256_mullo_epi16(lower, bottomWeights), 8));
  // The low 64 bits hold the left-column terms and the high 64 bits the right-column ones;
  // swapping them (0x4E) and adding gives the four-term sum in both, which the final pack
  // saturates.
  return _mm256_add_epi16(terms, _mm256_shuffle_epi32(terms, 0x4E));
}

// Spreads left | right << 16 per pixel to [left x4, right x4] for the pixel pairs (0, 4),
// (1, 5), (2, 6), (3, 7).
VELMORA_AVX2 inline void spreadWeights(__m256i packed, __m256i out[4]) {
  // Pixel j's lane (L, R) becomes [L x4, R x4] by doubling 16-bit then 32-bit elements; the
  // unpacks stay within 128-bit halves, hence the k, k + 4 pairing.
  const __m256i low = _mm256_unpacklo_epi16(packed, packed);
  const __m256i high = _mm256_unpackhi_epi16(packed, packed);
  out[0] = _mm256_unpacklo_epi32(low, low);
  out[1] = _mm256_unpackhi_epi32(low, low);
  out[2] = _mm256_unpacklo_epi32(high, high);
  out[3] = _mm256_unpackhi_epi32(high, high);
}

// ((a * b) >> 8) + 1 per 32-bit lane; the product is at most 255 * 256, so the 16-bit multiply
// leaves the upper word zero.
VELMORA_AVX2 inline __m256i weight(__m256i a, __m256i b) {
  return _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi16(a, b), 8), _mm256_set1_epi32(1));
}

// One weighted mask neighbour per pixel: (tap * weight) >> 8.
VELMORA_AVX2 inline __m256i maskTerm(const std::int32_t* taps, __m256i weights) {
  // The aligned load relies on each eight-entry taps row starting on a 32-byte boundary.
  const __m256i tap = _mm256_load_si256(reinterpret_cast<const __m256i*>(taps));
  return _mm256_srli_epi32(_mm256_mullo_epi16(tap, weights), 8);
}

template <bool HasMask>
VELMORA_AVX2 std::int32_t interiorRun(const ResampleSource& source, std::uint32_t u,
                                      std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV,
                                      std::int32_t count, std::uint8_t* out) {
  const std::size_t pitch = source.imagePitch;
  const std::uint8_t* base = source.imageRows + static_cast<std::size_t>(source.sourceTop) * pitch +
                             static_cast<std::size_t>(source.sourceLeft) * 4;
  const std::size_t maskPitch = source.maskPitch;
  const std::uint8_t* maskBase =
      HasMask ? source.maskRows + static_cast<std::size_t>(source.sourceTop) * maskPitch +
                    static_cast<std::size_t>(source.sourceLeft)
              : nullptr;
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i c256 = _mm256_set1_epi32(256);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Lane k holds u + k * stepU; the products wrap modulo 2^32 like the sums do.
  __m256i us =
      _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u)),
                       _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(stepU))));
  __m256i vs =
      _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(v)),
                       _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(stepV))));
  const __m256i stepUs = _mm256_set1_epi32(static_cast<int>(8 * stepU));
  const __m256i stepVs = _mm256_set1_epi32(static_cast<int>(8 * stepV));
  std::int32_t done = 0;
  // Only whole groups of eight are written; the caller handles the remainder.
  for (; done + 8 <= count; done += 8) {
    alignas(32) std::uint32_t uu[8], vv[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(uu), us);
    _mm256_store_si256(reinterpret_cast<__m256i*>(vv), vs);
    // Bits 8 to 15 of the 16.16 position give the 0..255 fraction.
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), c255);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vs, 8), c255);
    const __m256i inverseFx = _mm256_sub_epi32(c255, fx);
    // As in the scalar helpers, fx inverts from 255 and fy from 256. With fx = fy = 0 the weights
    // are 256, 1, 1, 1, and a uniform value p mixes to (256p >> 8) + 3(p >> 8) = p.
    const __m256i inverseFy = _mm256_sub_epi32(c256, fy);
    const __m256i fy1 = _mm256_add_epi32(fy, one);
    const __m256i topLeft = weight(inverseFx, inverseFy), topRight = weight(fx, inverseFy);
    const __m256i bottomLeft = weight(inverseFx, fy1), bottomRight = weight(fx, fy1);
    __m256i topWeights[4], bottomWeights[4];
    // Weights are at most 256, so a left/right pair fits one 32-bit lane.
    spreadWeights(_mm256_or_si256(topLeft, _mm256_slli_epi32(topRight, 16)), topWeights);
    spreadWeights(_mm256_or_si256(bottomLeft, _mm256_slli_epi32(bottomRight, 16)), bottomWeights);
    __m128i pairs[8];
    // The integer parts pick the top-left neighbour; the interior contract keeps all 8 bytes read
    // here and one pitch down inside the source rectangle.
    for (int k = 0; k < 8; ++k)
      pairs[k] = loadPairs(base + static_cast<std::size_t>(vv[k] >> 16) * pitch +
                               static_cast<std::size_t>(uu[k] >> 16) * 4,
                           pitch);
    __m256i sums[4];
    for (int k = 0; k < 4; ++k)
      sums[k] = mixPixels(pairs[k], pairs[k + 4], topWeights[k], bottomWeights[k]);
    // The 64-bit unpacks put pixels 0 to 3 in the low halves and 4 to 7 in the high halves before
    // the per-half pack.
    __m256i pixels = _mm256_packus_epi16(_mm256_unpacklo_epi64(sums[0], sums[1]),
                                         _mm256_unpacklo_epi64(sums[2], sums[3]));
    if constexpr (HasMask) {
      alignas(32) std::int32_t taps[4][8];
      for (int k = 0; k < 8; ++k) {
        const std::uint8_t* m =
            maskBase + static_cast<std::size_t>(vv[k] >> 16) * maskPitch + (uu[k] >> 16);
        taps[0][k] = m[0];
        taps[1][k] = m[1];
        taps[2][k] = m[maskPitch];
        taps[3][k] = m[maskPitch + 1];
      }
      __m256i mask = _mm256_add_epi32(
          _mm256_add_epi32(maskTerm(taps[0], topLeft), maskTerm(taps[1], topRight)),
          _mm256_add_epi32(maskTerm(taps[2], bottomLeft), maskTerm(taps[3], bottomRight)));
      // The sum is at most 1020, so each lane's upper word is zero and the 16-bit minimum clamps
      // the whole lane.
      mask = _mm256_min_epi16(mask, c255);
      const __m256i alpha = source.imageHasAlpha ? _mm256_srli_epi32(pixels, 24) : c255;
      // alpha * (mask + 1) >> 8 keeps alpha for a full mask and gives 0 for an empty one.
      const __m256i maskedAlpha =
          _mm256_srli_epi32(_mm256_mullo_epi16(alpha, _mm256_add_epi32(mask, one)), 8);
      pixels = _mm256_or_si256(_mm256_and_si256(pixels, _mm256_set1_epi32(0x00FFFFFF)),
                               _mm256_slli_epi32(maskedAlpha, 24));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + static_cast<std::size_t>(done) * 4),
                        pixels);
    us = _mm256_add_epi32(us, stepUs);
    vs = _mm256_add_epi32(vs, stepVs);
  }
  return done;
}

}  // namespace

InteriorRunFunction avx2InteriorRun(bool mask) {
  return mask ? interiorRun<true> : interiorRun<false>;
}

}  // namespace velmora

#else

namespace velmora {
// Outside x86 the null result tells callers there is no AVX2 run.
InteriorRunFunction avx2InteriorRun(bool) {
  return nullptr;
}
}  // namespace velmora

#endif
