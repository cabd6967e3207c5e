// The vector operations the shared compositing kernels (composite_kernels.h) are written over,
// for AVX-512 F, BW and VBMI. Each file that includes this compiles its own copy: everything
// carries the target attribute, so the rest of the program stays buildable for the baseline.
#pragma once

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstdint>

#define VELMORA_KERNEL_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace velmora {
namespace {

// The kernels take comparison results as vectors of all-ones or zero lanes, as SSE2 and AVX2
// give them; here comparisons give mask registers, which are widened back.
struct Avx512Ops {
  using V = __m512i;
  using F = __m512;
  static constexpr std::int32_t kPixels = 16;
  static constexpr bool kMaskedAccess = true;
  VELMORA_KERNEL_TARGET static V load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
  VELMORA_KERNEL_TARGET static void store(std::uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
  // The first `pixels` (0..16) pixels at p; the rest of the vector is zero and never stored.
  VELMORA_KERNEL_TARGET static __mmask16 firstPixels(std::int32_t pixels) {
    return static_cast<__mmask16>((1u << pixels) - 1u);
  }
  VELMORA_KERNEL_TARGET static V loadFirst(const std::uint8_t* p, std::int32_t pixels) {
    return _mm512_maskz_loadu_epi32(firstPixels(pixels), p);
  }
  VELMORA_KERNEL_TARGET static void storeFirst(std::uint8_t* p, V v, std::int32_t pixels) {
    _mm512_mask_storeu_epi32(p, firstPixels(pixels), v);
  }
  VELMORA_KERNEL_TARGET static V zero() { return _mm512_setzero_si512(); }
  VELMORA_KERNEL_TARGET static V set1_16(std::int16_t x) { return _mm512_set1_epi16(x); }
  VELMORA_KERNEL_TARGET static V set1_32(std::int32_t x) { return _mm512_set1_epi32(x); }
  VELMORA_KERNEL_TARGET static V unpacklo8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
  VELMORA_KERNEL_TARGET static V unpackhi8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
  VELMORA_KERNEL_TARGET static V packus16(V a, V b) { return _mm512_packus_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V add16(V a, V b) { return _mm512_add_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V mullo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V mulhi16(V a, V b) { return _mm512_mulhi_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V mulhiu16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
  VELMORA_KERNEL_TARGET static V slli16_8(V a) { return _mm512_slli_epi16(a, 8); }
  VELMORA_KERNEL_TARGET static V max16(V a, V b) { return _mm512_max_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V srli16_8(V a) { return _mm512_srli_epi16(a, 8); }
  VELMORA_KERNEL_TARGET static V slli16_7(V a) { return _mm512_slli_epi16(a, 7); }
  VELMORA_KERNEL_TARGET static V broadcastAlpha16(V a) {
    return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(a, 0xFF), 0xFF);
  }
  VELMORA_KERNEL_TARGET static V and_(V a, V b) { return _mm512_and_si512(a, b); }
  VELMORA_KERNEL_TARGET static V or_(V a, V b) { return _mm512_or_si512(a, b); }
  VELMORA_KERNEL_TARGET static V andnot(V a, V b) { return _mm512_andnot_si512(a, b); }
  VELMORA_KERNEL_TARGET static V cmpeq32(V a, V b) {
    return _mm512_maskz_set1_epi32(_mm512_cmpeq_epi32_mask(a, b), -1);
  }
  VELMORA_KERNEL_TARGET static V unpacklo16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V unpackhi16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
  VELMORA_KERNEL_TARGET static V packs32(V a, V b) { return _mm512_packs_epi32(a, b); }
  VELMORA_KERNEL_TARGET static V min16(V a, V b) { return _mm512_min_epi16(a, b); }
  VELMORA_KERNEL_TARGET static F set1_ps(float x) { return _mm512_set1_ps(x); }
  VELMORA_KERNEL_TARGET static F cvtepi32_ps(V a) { return _mm512_cvtepi32_ps(a); }
  VELMORA_KERNEL_TARGET static V cvttps_epi32(F a) { return _mm512_cvttps_epi32(a); }
  VELMORA_KERNEL_TARGET static F div_ps(F a, F b) { return _mm512_div_ps(a, b); }
  VELMORA_KERNEL_TARGET static F mul_ps(F a, F b) { return _mm512_mul_ps(a, b); }
  VELMORA_KERNEL_TARGET static F max_ps(F a, F b) { return _mm512_max_ps(a, b); }
  VELMORA_KERNEL_TARGET static V castToInt(F a) { return _mm512_castps_si512(a); }
  VELMORA_KERNEL_TARGET static F castToFloat(V a) { return _mm512_castsi512_ps(a); }
  VELMORA_KERNEL_TARGET static V srli32_24(V a) { return _mm512_srli_epi32(a, 24); }
  VELMORA_KERNEL_TARGET static V srli32_8(V a) { return _mm512_srli_epi32(a, 8); }
  VELMORA_KERNEL_TARGET static V slli32_24(V a) { return _mm512_slli_epi32(a, 24); }
  VELMORA_KERNEL_TARGET static V add32(V a, V b) { return _mm512_add_epi32(a, b); }
  VELMORA_KERNEL_TARGET static V sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
  template <int Pixel>
  VELMORA_KERNEL_TARGET static F broadcastPixel(F q) {
    // Within each 128-bit quarter, as the 8-to-16-bit unpacking arranges the pixels.
    return _mm512_permute_ps(q, Pixel * 0x55);
  }
  VELMORA_KERNEL_TARGET static bool allTrue(V a) {
    return _mm512_cmpneq_epi32_mask(a, _mm512_set1_epi32(-1)) == 0;
  }
};

}  // namespace
}  // namespace velmora

#endif
