// AVX-512 bilinear resampling of interior runs of images without a mask: sixteen output pixels
// per step, the last step masked, chosen at run time. Each pixel's top and bottom neighbour
// pairs are loaded as one 128-bit lane (two 8-byte loads); four such lanes make a group, and the
// four groups of a step share one computation of the weights. (Gathering the pairs instead
// measured slower on the machines at hand: the gathers' element loads are the bottleneck.) The
// arithmetic gives the plain walk's bytes: each term (p * w) >> 8 is taken as the high half of
// (p << 8) * w, which is exact for p <= 255 and w <= 256, and the final pack saturates as the
// plain min(255) does. Masked images use the AVX2 run.
#include "graphics/prepare_resample.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define VELMORA_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace velmora {
namespace {

// The byte shuffle that spreads the packed weights (left | right << 16 per pixel, one 32-bit
// lane per pixel) to [left x4, right x4] for group g: lane L of the group holds pixel 4L + g,
// whose weights lie in 32-bit lane g of the same 128-bit lane.
VELMORA_AVX512 inline __m512i spreadIndex(int g) {
  alignas(64) std::uint8_t index[64];
  for (int lane = 0; lane < 4; ++lane)
    for (int word = 0; word < 8; ++word) {
      const int source = 4 * g + (word >= 4 ? 2 : 0);
      index[lane * 16 + word * 2] = static_cast<std::uint8_t>(source);
      index[lane * 16 + word * 2 + 1] = static_cast<std::uint8_t>(source + 1);
    }
  return _mm512_load_si512(index);
}

// The top pair of a pixel in the low 64 bits, the bottom pair in the high 64 bits.
VELMORA_AVX512 inline __m128i loadPairs(const std::uint8_t* top, std::size_t pitch) {
  const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top));
  return _mm_castpd_si128(
      _mm_loadh_pd(_mm_castsi128_pd(pair), reinterpret_cast<const double*>(top + pitch)));
}

// Pixels g, g + 4, g + 8, g + 12 of a step, one per 128-bit lane.
VELMORA_AVX512 inline __m512i loadGroup(const std::uint8_t* base, const std::uint32_t* offsets,
                                        int g, std::size_t pitch) {
  const __m512i low = _mm512_castsi128_si512(loadPairs(base + offsets[g], pitch));
  const __m512i two = _mm512_inserti32x4(low, loadPairs(base + offsets[g + 4], pitch), 1);
  const __m512i three = _mm512_inserti32x4(two, loadPairs(base + offsets[g + 8], pitch), 2);
  return _mm512_inserti32x4(three, loadPairs(base + offsets[g + 12], pitch), 3);
}

// ((a * b) >> 8) + 1 for 32-bit lanes holding values whose product fits in 16 bits.
VELMORA_AVX512 inline __m512i weight(__m512i a, __m512i b) {
  return _mm512_add_epi32(_mm512_srli_epi32(_mm512_mullo_epi16(a, b), 8), _mm512_set1_epi32(1));
}

// The sum of the four weighted neighbours of the pixel in each 128-bit lane, in the low 64 bits
// of the lane: `top` and `bottom` hold its neighbour pairs as words p << 8.
VELMORA_AVX512 inline __m512i mixPixels(__m512i top, __m512i bottom, __m512i topWeights,
                                        __m512i bottomWeights) {
  const __m512i terms = _mm512_add_epi16(_mm512_mulhi_epu16(top, topWeights),
                                         _mm512_mulhi_epu16(bottom, bottomWeights));
  return _mm512_add_epi16(terms, _mm512_shuffle_epi32(terms, _MM_PERM_BADC));
}

VELMORA_AVX512 std::int32_t interiorRun(const ResampleSource& source, std::uint32_t u,
                                        std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV,
                                        std::int32_t count, std::uint8_t* out) {
  const std::size_t pitch = source.imagePitch;
  // Offsets from the source rectangle's top-left pixel are computed in 32-bit lanes.
  if (static_cast<std::uint64_t>(source.sourceHeight + 1) * pitch >= 0x80000000u)
    return avx2InteriorRun(false)(source, u, v, stepU, stepV, count, out);
  const std::uint8_t* base = source.imageRows + static_cast<std::size_t>(source.sourceTop) * pitch +
                             static_cast<std::size_t>(source.sourceLeft) * 4;
  const __m512i c255 = _mm512_set1_epi32(255);
  const __m512i c256 = _mm512_set1_epi32(256);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i pitches = _mm512_set1_epi32(static_cast<int>(pitch));
  const __m512i zero = _mm512_setzero_si512();
  const __m512i spread[4] = {spreadIndex(0), spreadIndex(1), spreadIndex(2), spreadIndex(3)};
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // Lane k holds u + k * stepU; the products wrap modulo 2^32 like the sums do.
  __m512i us =
      _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(u)),
                       _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(stepU))));
  __m512i vs =
      _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(v)),
                       _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(stepV))));
  const __m512i stepUs = _mm512_set1_epi32(static_cast<int>(16 * stepU));
  const __m512i stepVs = _mm512_set1_epi32(static_cast<int>(16 * stepV));
  // Full steps of sixteen, then one whose lanes past the run are not stored.
  for (std::int32_t done = 0; done < count; done += 16) {
    const __mmask16 live =
        count - done >= 16 ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << (count - done)) - 1);
    // Lanes past the run read the source rectangle's top-left pixels instead of positions that
    // may lie outside the image; they are not stored.
    alignas(64) std::uint32_t offsets[16];
    _mm512_store_si512(offsets, _mm512_maskz_add_epi32(
                                    live, _mm512_mullo_epi32(_mm512_srli_epi32(vs, 16), pitches),
                                    _mm512_slli_epi32(_mm512_srli_epi32(us, 16), 2)));
    const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(us, 8), c255);
    const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(vs, 8), c255);
    const __m512i inverseFx = _mm512_sub_epi32(c255, fx);
    const __m512i inverseFy = _mm512_sub_epi32(c256, fy);
    const __m512i fy1 = _mm512_add_epi32(fy, one);
    const __m512i topPacked =
        _mm512_or_si512(weight(inverseFx, inverseFy), _mm512_slli_epi32(weight(fx, inverseFy), 16));
    const __m512i bottomPacked =
        _mm512_or_si512(weight(inverseFx, fy1), _mm512_slli_epi32(weight(fx, fy1), 16));
    __m512i sums[4];
    for (int g = 0; g < 4; ++g) {
      const __m512i pairs = loadGroup(base, offsets, g, pitch);
      sums[g] = mixPixels(_mm512_unpacklo_epi8(zero, pairs), _mm512_unpackhi_epi8(zero, pairs),
                          _mm512_shuffle_epi8(topPacked, spread[g]),
                          _mm512_shuffle_epi8(bottomPacked, spread[g]));
    }
    // Lane L now holds pixels 4L .. 4L + 3 in order.
    const __m512i packed = _mm512_packus_epi16(_mm512_unpacklo_epi64(sums[0], sums[1]),
                                               _mm512_unpacklo_epi64(sums[2], sums[3]));
    _mm512_mask_storeu_epi32(out + static_cast<std::size_t>(done) * 4, live, packed);
    us = _mm512_add_epi32(us, stepUs);
    vs = _mm512_add_epi32(vs, stepVs);
  }
  return count;
}

}  // namespace

InteriorRunFunction avx512InteriorRun(bool mask) {
  return mask ? avx2InteriorRun(true) : interiorRun;
}

}  // namespace velmora

#else

namespace velmora {
InteriorRunFunction avx512InteriorRun(bool) {
  return nullptr;
}
}  // namespace velmora

#endif
