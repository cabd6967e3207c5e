// The vector operations the shared compositing kernels (composite_kernels.h) are written over,
// for AVX2. Each file that includes this compiles its own copy: everything carries the avx2
// target attribute, so the rest of the program stays buildable for the baseline.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstdint>

// Every function below carries this so the compiler emits AVX2 instructions for it alone; these
// functions must only run where the processor has AVX2.
#define VELMORA_KERNEL_TARGET __attribute__((target("avx2")))

namespace velmora {
namespace {

// One name per vector operation, each a single AVX2 intrinsic, so the templated kernels in
// composite_kernels.h compile unchanged for this level.
struct Avx2Ops {
  using V = __m256i;
  // Eight 32-bit pixels fill one 256-bit register.
  static constexpr std::int32_t kPixels = 8;
  // Loads and stores always move the full 32 bytes, with no lane mask.
  static constexpr bool kMaskedAccess = false;
  VELMORA_KERNEL_TARGET static V load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
  }
  VELMORA_KERNEL_TARGET static void store(std::uint8_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<V*>(p), v);
  }
  VELMORA_KERNEL_TARGET static V zero() { return _mm256_setzero_si256(); }
  VELMORA_KERNEL_TARGET static V set1_16(std::int16_t x) { return _mm256_set1_epi16(x); }
  VELMORA_KERNEL_TARGET static V set1_32(std::int32_t x) { return _mm256_set1_epi32(x); }
  VELMORA_KERNEL_TARGET static V unpacklo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  VELMORA_KERNEL_TARGET static V unpackhi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  VELMORA_KERNEL_TARGET static V packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  // Signed high half of each 16-bit product; mulhiu16 below is the unsigned form, for factors
  // above 32767.
  VELMORA_KERNEL_TARGET static V mulhi16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V mulhiu16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  // The shift counts are fixed in the names because these intrinsics take immediate counts.
  VELMORA_KERNEL_TARGET static V slli16_8(V a) { return _mm256_slli_epi16(a, 8); }
  VELMORA_KERNEL_TARGET static V max16(V a, V b) { return _mm256_max_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V srli16_8(V a) { return _mm256_srli_epi16(a, 8); }
  VELMORA_KERNEL_TARGET static V slli16_7(V a) { return _mm256_slli_epi16(a, 7); }
  // Fills each 64-bit group with its fourth 16-bit lane (0xFF picks lane 3 four times, in both
  // halves): a pixel unpacked to 16-bit b, g, r, a becomes a, a, a, a.
  VELMORA_KERNEL_TARGET static V broadcastAlpha16(V a) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF);
  }
  VELMORA_KERNEL_TARGET static V and_(V a, V b) { return _mm256_and_si256(a, b); }
  VELMORA_KERNEL_TARGET static V or_(V a, V b) { return _mm256_or_si256(a, b); }
  VELMORA_KERNEL_TARGET static V andnot(V a, V b) { return _mm256_andnot_si256(a, b); }
  VELMORA_KERNEL_TARGET static V cmpeq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
  VELMORA_KERNEL_TARGET static V unpacklo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V unpackhi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  // Packs 32-bit lanes to 16 bits with signed saturation, so values above 32767 become 32767.
  VELMORA_KERNEL_TARGET static V packs32(V a, V b) { return _mm256_packs_epi32(a, b); }
  VELMORA_KERNEL_TARGET static V min16(V a, V b) { return _mm256_min_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V set1_64(long long x) { return _mm256_set1_epi64x(x); }
  // Float forms for dividing colour by alpha; F is the matching float register type.
  VELMORA_KERNEL_TARGET static __m256 set1_ps(float x) { return _mm256_set1_ps(x); }
  VELMORA_KERNEL_TARGET static __m256 cvtepi32_ps(V a) { return _mm256_cvtepi32_ps(a); }
  VELMORA_KERNEL_TARGET static V cvttps_epi32(__m256 a) { return _mm256_cvttps_epi32(a); }
  VELMORA_KERNEL_TARGET static __m256 div_ps(__m256 a, __m256 b) { return _mm256_div_ps(a, b); }
  VELMORA_KERNEL_TARGET static __m256 mul_ps(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
  VELMORA_KERNEL_TARGET static __m256 max_ps(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
  // Bit casts: the register's bits are reinterpreted, not converted.
  VELMORA_KERNEL_TARGET static V castToInt(__m256 a) { return _mm256_castps_si256(a); }
  VELMORA_KERNEL_TARGET static __m256 castToFloat(V a) { return _mm256_castsi256_ps(a); }
  using F = __m256;
  VELMORA_KERNEL_TARGET static V srli32_24(V a) { return _mm256_srli_epi32(a, 24); }
  VELMORA_KERNEL_TARGET static V srli32_8(V a) { return _mm256_srli_epi32(a, 8); }
  VELMORA_KERNEL_TARGET static V slli32_24(V a) { return _mm256_slli_epi32(a, 24); }
  VELMORA_KERNEL_TARGET static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
  VELMORA_KERNEL_TARGET static V sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
  // Pixel * 0x55 repeats the 2-bit index four times; for example, Pixel 2 gives 0xAA, which copies
  // element 2 to all four places of each 128-bit half.
  template <int Pixel>
  VELMORA_KERNEL_TARGET static F broadcastPixel(F q) {
    // Within each 128-bit half, as the 8-to-16-bit unpacking arranges the pixels.
    return _mm256_permute_ps(q, Pixel * 0x55);
  }
  // The byte mask of a 32-byte register has 32 bits, so -1 means every byte's top bit is set, as
  // in a compare that is true everywhere.
  VELMORA_KERNEL_TARGET static bool allTrue(V a) { return _mm256_movemask_epi8(a) == -1; }
};

}  // namespace
}  // namespace velmora

#endif
