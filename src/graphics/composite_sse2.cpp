// SSE2 compositing rows: the baseline of every x86-64 processor.
#include "graphics/composite_simd.h"

#if defined(__x86_64__) || defined(__i386__)

#include <emmintrin.h>

#define VELMORA_KERNEL_TARGET

namespace velmora {
namespace {

// The SSE2 instructions handed to the shared kernels of composite_kernels.h through fastRowFor;
// each method wraps one intrinsic (or a short fixed sequence) on 128-bit vectors.
struct Sse2Ops {
  using V = __m128i;
  // 128 bits hold four 32-bit BGRA pixels.
  static constexpr std::int32_t kPixels = 4;
  // SSE2 has no masked byte loads or stores.
  static constexpr bool kMaskedAccess = false;
  static V load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void store(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  static V zero() { return _mm_setzero_si128(); }
  static V set1_16(std::int16_t x) { return _mm_set1_epi16(x); }
  static V set1_32(std::int32_t x) { return _mm_set1_epi32(x); }
  static V unpacklo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  static V unpackhi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  // Saturates each 16-bit lane to 0..255, which clamps like min255 in the reference routines.
  static V packus16(V a, V b) { return _mm_packus_epi16(a, b); }
  static V add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  // Signed high half of the 16-bit product.
  static V mulhi16(V a, V b) { return _mm_mulhi_epi16(a, b); }
  // Logical shift, which matches the reference's ">> 8" only for lanes that are not negative.
  static V srli16_8(V a) { return _mm_srli_epi16(a, 8); }
  static V slli16_7(V a) { return _mm_slli_epi16(a, 7); }
  // After bytes are widened to 16 bits, each 64-bit half holds one pixel's B, G, R, A words; the
  // 0xFF shuffle copies word 3 into all four, turning (b, g, r, a) into (a, a, a, a) for both
  // pixels.
  static V broadcastAlpha16(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
  static V and_(V a, V b) { return _mm_and_si128(a, b); }
  static V or_(V a, V b) { return _mm_or_si128(a, b); }
  static V andnot(V a, V b) { return _mm_andnot_si128(a, b); }
  // Compares whole 32-bit pixels, as the colour-key rows do with their low 24 bits.
  static V cmpeq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
  static V unpacklo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V unpackhi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static V packs32(V a, V b) { return _mm_packs_epi32(a, b); }
  static V min16(V a, V b) { return _mm_min_epi16(a, b); }
  static V set1_64(long long x) { return _mm_set1_epi64x(x); }
  static __m128 set1_ps(float x) { return _mm_set1_ps(x); }
  static __m128 cvtepi32_ps(V a) { return _mm_cvtepi32_ps(a); }
  // Truncates toward zero, like the int cast after the float division in composeOverArgb.
  static V cvttps_epi32(__m128 a) { return _mm_cvttps_epi32(a); }
  static __m128 div_ps(__m128 a, __m128 b) { return _mm_div_ps(a, b); }
  static __m128 mul_ps(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
  static __m128 max_ps(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
  static V castToInt(__m128 a) { return _mm_castps_si128(a); }
  static __m128 castToFloat(V a) { return _mm_castsi128_ps(a); }
  using F = __m128;
  static V srli32_24(V a) { return _mm_srli_epi32(a, 24); }
  static V srli32_8(V a) { return _mm_srli_epi32(a, 8); }
  static V slli32_24(V a) { return _mm_slli_epi32(a, 24); }
  static V add32(V a, V b) { return _mm_add_epi32(a, b); }
  static V sub32(V a, V b) { return _mm_sub_epi32(a, b); }
  template <int Pixel>
  static F broadcastPixel(F q) {
    // Pixel * 0x55 repeats the 2-bit index in all four selector fields; Pixel 2 gives 0xAA,
    // filling every lane with element 2.
    return _mm_shuffle_ps(q, q, Pixel * 0x55);
  }
  // movemask gathers the top bit of each of the 16 bytes, so 0xFFFF means every byte of the
  // comparison result is set.
  static bool allTrue(V a) { return _mm_movemask_epi8(a) == 0xFFFF; }
};

}  // namespace
}  // namespace velmora

#include "graphics/composite_kernels.h"

namespace velmora {

CompositeRowFunction sse2CompositeRow(std::int32_t targetFormat, std::int32_t mode,
                                      std::int32_t sourceFormat, bool opaque) {
  return fastRowFor<Sse2Ops>(targetFormat, mode, sourceFormat, opaque);
}

}  // namespace velmora

#else

namespace velmora {
// Builds for other processors return null, which callers treat as using the reference routine.
CompositeRowFunction sse2CompositeRow(std::int32_t, std::int32_t, std::int32_t, bool) {
  return nullptr;
}
}  // namespace velmora

#endif
