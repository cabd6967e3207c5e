// AVX-512 bilinear resampling of interior runs of images without a mask: sixteen output pixels
// per step, chosen at run time. Each pixel's top and bottom neighbour pairs are fetched with
// four 64-bit gathers, which is what makes the wide form pay: the narrower forms load every pair
// on its own. The arithmetic gives the plain walk's bytes: each term (p * w) >> 8 is taken as
// the high half of (p << 8) * w, which is exact for p <= 255 and w <= 256, and the final pack
// saturates as the plain min(255) does. Masked images use the AVX2 run (a mask tap has no
// narrow gather that stays inside the mask's rows).
#include "graphics/prepare_resample.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define VELMORA_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace velmora {
namespace {

// The word permutation that spreads the packed weights (left | right << 16 per pixel, one
// 32-bit lane per pixel) to [left x4, right x4] for the pixel in each 128-bit lane of a group:
// `first` is the pixel of lane 0 and the pixels of lanes 1..3 follow two apart.
VELMORA_AVX512 inline __m512i spreadIndex(int first) {
  alignas(64) std::uint16_t index[32];
  for (int lane = 0; lane < 4; ++lane)
    for (int word = 0; word < 8; ++word)
      index[lane * 8 + word] = static_cast<std::uint16_t>(2 * (first + 2 * lane) + (word >= 4));
  return _mm512_load_si512(index);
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
  // Gathers take 32-bit offsets from the source rectangle's top-left pixel.
  if (static_cast<std::uint64_t>(source.sourceHeight + 1) * pitch >= 0x80000000u)
    return avx2InteriorRun(false)(source, u, v, stepU, stepV, count, out);
  const std::uint8_t* base = source.imageRows + static_cast<std::size_t>(source.sourceTop) * pitch +
                             static_cast<std::size_t>(source.sourceLeft) * 4;
  const std::uint8_t* below = base + pitch;
  const __m512i c255 = _mm512_set1_epi32(255);
  const __m512i c256 = _mm512_set1_epi32(256);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i pitches = _mm512_set1_epi32(static_cast<int>(pitch));
  const __m512i zero = _mm512_setzero_si512();
  // Groups of four pixels, one per 128-bit lane: even pixels 0..6, odd 1..7, even 8..14, odd
  // 9..15, as the byte unpacking of the gathered pairs leaves them.
  const __m512i spreadEven = spreadIndex(0), spreadOdd = spreadIndex(1);
  const __m512i spreadEvenHigh = spreadIndex(8), spreadOddHigh = spreadIndex(9);
  // The pack leaves pixels 2L, 2L + 1, 8 + 2L, 9 + 2L in lane L; this puts them in order.
  const __m512i order = _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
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
  std::int32_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const __m512i offsets = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_srli_epi32(vs, 16), pitches),
                                             _mm512_slli_epi32(_mm512_srli_epi32(us, 16), 2));
    const __m256i offsetsLow = _mm512_castsi512_si256(offsets);
    const __m256i offsetsHigh = _mm512_extracti64x4_epi64(offsets, 1);
    const __m512i topLow = _mm512_i32gather_epi64(offsetsLow, base, 1);
    const __m512i topHigh = _mm512_i32gather_epi64(offsetsHigh, base, 1);
    const __m512i bottomLow = _mm512_i32gather_epi64(offsetsLow, below, 1);
    const __m512i bottomHigh = _mm512_i32gather_epi64(offsetsHigh, below, 1);

    const __m512i fx = _mm512_and_si512(_mm512_srli_epi32(us, 8), c255);
    const __m512i fy = _mm512_and_si512(_mm512_srli_epi32(vs, 8), c255);
    const __m512i inverseFx = _mm512_sub_epi32(c255, fx);
    const __m512i inverseFy = _mm512_sub_epi32(c256, fy);
    const __m512i fy1 = _mm512_add_epi32(fy, one);
    const __m512i topPacked =
        _mm512_or_si512(weight(inverseFx, inverseFy), _mm512_slli_epi32(weight(fx, inverseFy), 16));
    const __m512i bottomPacked =
        _mm512_or_si512(weight(inverseFx, fy1), _mm512_slli_epi32(weight(fx, fy1), 16));

    const __m512i sumEven =
        mixPixels(_mm512_unpacklo_epi8(zero, topLow), _mm512_unpacklo_epi8(zero, bottomLow),
                  _mm512_permutexvar_epi16(spreadEven, topPacked),
                  _mm512_permutexvar_epi16(spreadEven, bottomPacked));
    const __m512i sumOdd =
        mixPixels(_mm512_unpackhi_epi8(zero, topLow), _mm512_unpackhi_epi8(zero, bottomLow),
                  _mm512_permutexvar_epi16(spreadOdd, topPacked),
                  _mm512_permutexvar_epi16(spreadOdd, bottomPacked));
    const __m512i sumEvenHigh =
        mixPixels(_mm512_unpacklo_epi8(zero, topHigh), _mm512_unpacklo_epi8(zero, bottomHigh),
                  _mm512_permutexvar_epi16(spreadEvenHigh, topPacked),
                  _mm512_permutexvar_epi16(spreadEvenHigh, bottomPacked));
    const __m512i sumOddHigh =
        mixPixels(_mm512_unpackhi_epi8(zero, topHigh), _mm512_unpackhi_epi8(zero, bottomHigh),
                  _mm512_permutexvar_epi16(spreadOddHigh, topPacked),
                  _mm512_permutexvar_epi16(spreadOddHigh, bottomPacked));
    const __m512i packed = _mm512_packus_epi16(_mm512_unpacklo_epi64(sumEven, sumOdd),
                                               _mm512_unpacklo_epi64(sumEvenHigh, sumOddHigh));
    _mm512_storeu_si512(out + static_cast<std::size_t>(done) * 4,
                        _mm512_permutexvar_epi32(order, packed));
    us = _mm512_add_epi32(us, stepUs);
    vs = _mm512_add_epi32(vs, stepVs);
  }
  return done;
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
