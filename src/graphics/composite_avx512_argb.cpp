// AVX-512 rows for Argb32 targets that blend: the planes and arithmetic of the AVX2 rows
// (composite_avx2_argb.cpp, composite_kernels.h), on 32 pixels at a time.
//
// What the wider registers add: a two-register byte permutation turns 32 pixels into a plane of
// 16-bit lanes in one instruction, zeroing the high bytes through its mask, so the planes come
// out in pixel order 0..31 and a word permutation interleaves them back; the division takes
// sixteen lanes per instruction; and the pixels to leave alone are kept through mask registers.
// Needs AVX-512 F, BW and VBMI (the byte permutation).
#include "graphics/composite_simd.h"

#if defined(__x86_64__) || defined(__i386__)

#include <array>

#include "graphics/composite_avx512_ops.h"
#include "graphics/composite_kernels.h"

namespace velmora {
namespace {

using WidePlanes = Planes<Avx512Ops>;

// Byte indices into the 128 bytes of two registers of pixels that put channel `channel` of
// pixel i into byte 2i; the odd bytes are zeroed by the permutation's mask.
constexpr std::array<std::uint8_t, 64> planeIndices(int channel) {
  std::array<std::uint8_t, 64> indices{};
  for (int i = 0; i < 32; ++i) indices[2 * i] = static_cast<std::uint8_t>(4 * i + channel);
  return indices;
}

// Word indices into two registers (words 0..31 of the first, 32..63 of the second) that
// interleave pixels first + 0..15 of both into pairs.
constexpr std::array<std::uint16_t, 32> interleaveIndices(int first) {
  std::array<std::uint16_t, 32> indices{};
  for (int i = 0; i < 16; ++i) {
    indices[2 * i] = static_cast<std::uint16_t>(first + i);
    indices[2 * i + 1] = static_cast<std::uint16_t>(32 + first + i);
  }
  return indices;
}

constexpr std::array<std::array<std::uint8_t, 64>, 4> kPlaneIndices = {
    planeIndices(0), planeIndices(1), planeIndices(2), planeIndices(3)};
constexpr std::array<std::array<std::uint16_t, 32>, 2> kInterleaveIndices = {interleaveIndices(0),
                                                                             interleaveIndices(16)};

constexpr __mmask64 kEvenBytes = 0x5555555555555555ull;

struct Permutations {
  __m512i plane[4];
  __m512i interleave[2];
};

VELMORA_KERNEL_TARGET inline Permutations loadPermutations() {
  Permutations p;
  for (int c = 0; c < 4; ++c) p.plane[c] = _mm512_loadu_si512(kPlaneIndices[c].data());
  for (int h = 0; h < 2; ++h) p.interleave[h] = _mm512_loadu_si512(kInterleaveIndices[h].data());
  return p;
}

// Pixels 0-15 and 16-31 to planes.
VELMORA_KERNEL_TARGET inline WidePlanes toPlanes(const Permutations& p, __m512i first,
                                                 __m512i second) {
  return {_mm512_maskz_permutex2var_epi8(kEvenBytes, first, p.plane[0], second),
          _mm512_maskz_permutex2var_epi8(kEvenBytes, first, p.plane[1], second),
          _mm512_maskz_permutex2var_epi8(kEvenBytes, first, p.plane[2], second),
          _mm512_maskz_permutex2var_epi8(kEvenBytes, first, p.plane[3], second)};
}

// Planes (every lane 0..255) back to pixels 0-15 and 16-31.
VELMORA_KERNEL_TARGET inline void fromPlanes(const Permutations& p, const WidePlanes& planes,
                                             __m512i& first, __m512i& second) {
  const __m512i blueGreen = _mm512_or_si512(planes.b, _mm512_slli_epi16(planes.g, 8));
  const __m512i redAlpha = _mm512_or_si512(planes.r, _mm512_slli_epi16(planes.a, 8));
  first = _mm512_permutex2var_epi16(blueGreen, p.interleave[0], redAlpha);
  second = _mm512_permutex2var_epi16(blueGreen, p.interleave[1], redAlpha);
}

template <int Mode, bool SourceAlpha, bool Opaque>
VELMORA_KERNEL_TARGET void argbWideRow(std::uint8_t* target, const std::uint8_t* source,
                                       std::int32_t count, std::int32_t opacity,
                                       std::uint32_t colorKey) {
  const Permutations permutations = loadPermutations();
  const __m512i c255 = _mm512_set1_epi16(255);
  const __m512i opacity16 = _mm512_set1_epi16(static_cast<std::int16_t>(opacity));
  const __m512i alphaBytes = _mm512_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
  const __m512i colourBytes = _mm512_set1_epi32(0x00FFFFFF);
  const __m512i key = _mm512_set1_epi32(static_cast<std::int32_t>(colorKey & 0xFFFFFFu));
  // The first step ends where the target reaches a 64-byte boundary, so that the stores after it
  // never straddle cache lines; the last covers what is left. Lanes past a step load as zero
  // pixels and are never stored.
  const auto misalignment = reinterpret_cast<std::uintptr_t>(target) % 64;
  std::int32_t step = 32;
  if (misalignment != 0 && misalignment % 4 == 0)
    step = static_cast<std::int32_t>((64 - misalignment) / 4);
  if (step > count) step = count;
  for (std::int32_t i = 0; i < count; i += step, step = count - i < 32 ? count - i : 32) {
    std::uint8_t* out = target + static_cast<std::size_t>(i) * 4;
    const std::uint8_t* in = source + static_cast<std::size_t>(i) * 4;
    // Masked access costs more than plain access: whole steps use the plain form.
    const bool whole = step == 32;
    const __mmask16 inStep[2] = {Avx512Ops::firstPixels(step < 16 ? step : 16),
                                 Avx512Ops::firstPixels(step > 16 ? step - 16 : 0)};
    const __m512i src0 = whole ? _mm512_loadu_si512(in) : _mm512_maskz_loadu_epi32(inStep[0], in);
    const __m512i src1 =
        whole ? _mm512_loadu_si512(in + 64) : _mm512_maskz_loadu_epi32(inStep[1], in + 64);
    if constexpr (SourceAlpha) {
      // Wholly transparent stretches (the empty parts of sprites) change nothing.
      if (_mm512_test_epi32_mask(_mm512_or_si512(src0, src1), alphaBytes) == 0) continue;
    }
    const __m512i dst0 = whole ? _mm512_loadu_si512(out) : _mm512_maskz_loadu_epi32(inStep[0], out);
    const __m512i dst1 =
        whole ? _mm512_loadu_si512(out + 64) : _mm512_maskz_loadu_epi32(inStep[1], out + 64);
    const WidePlanes s = toPlanes(permutations, src0, src1);
    const WidePlanes d = toPlanes(permutations, dst0, dst1);
    __m512i f = opacity16;
    if constexpr (SourceAlpha)
      f = Opaque ? s.a : Avx512Ops::srli16_8(Avx512Ops::mullo16(s.a, opacity16));
    WidePlanes result = composePlanes<Avx512Ops, Mode>(s, d, f);
    // Where ra is 255, ra / 255.0f is exactly 1 and the division changes nothing; pixels with a
    // transparent source are left as they were. Opaque sprites over opaque or transparent
    // pixels need no division at all.
    __mmask32 divides = _mm512_cmpneq_epi16_mask(result.a, c255);
    if constexpr (SourceAlpha) divides &= _mm512_test_epi16_mask(s.a, s.a);
    if (divides != 0) divideColourPlanes<Avx512Ops>(result);
    __m512i pixels[2];
    fromPlanes(permutations, result, pixels[0], pixels[1]);
    const __m512i sources[2] = {src0, src1};
    const __m512i targets[2] = {dst0, dst1};
    for (int half = 0; half < 2; ++half) {
      // A result alpha of 0, a transparent source pixel or the key colour leave the pixel (see
      // the AVX2 rows for when each can happen).
      __mmask16 keep = 0;
      if constexpr (SourceAlpha) keep = _mm512_testn_epi32_mask(sources[half], alphaBytes);
      if constexpr (SourceAlpha && !Opaque)
        keep |= _mm512_testn_epi32_mask(pixels[half], alphaBytes);
      if constexpr (Mode == kModeTransparentColor)
        keep |= _mm512_cmpeq_epi32_mask(_mm512_and_si512(sources[half], colourBytes), key);
      if (whole)
        _mm512_storeu_si512(out + half * 64,
                            _mm512_mask_blend_epi32(keep, pixels[half], targets[half]));
      else
        _mm512_mask_storeu_epi32(out + half * 64, inStep[half] & ~keep, pixels[half]);
    }
  }
}

template <int Mode>
CompositeRowFunction wideFor(bool sourceAlpha, bool opaque) {
  if (sourceAlpha) return opaque ? argbWideRow<Mode, true, true> : argbWideRow<Mode, true, false>;
  return opaque ? nullptr : argbWideRow<Mode, false, false>;
}

}  // namespace

CompositeRowFunction avx512ArgbBlendRow(std::int32_t mode, std::int32_t sourceFormat, bool opaque) {
  if (mode < 0 || mode >= kLayerModeCount) mode = kModeNormal;
  const bool sourceAlpha = sourceFormat == Argb32;
  switch (mode) {
    case kModeNormal:
      return wideFor<kModeNormal>(sourceAlpha, opaque);
    case kModeAdd:
      return wideFor<kModeAdd>(sourceAlpha, opaque);
    case kModeMultiply:
      return wideFor<kModeMultiply>(sourceAlpha, opaque);
    case kModeScreen:
      return wideFor<kModeScreen>(sourceAlpha, opaque);
    default:
      // Mode 3 reads every source as Rgb32.
      return opaque ? nullptr : argbWideRow<kModeTransparentColor, false, false>;
  }
}

}  // namespace velmora

#else

namespace velmora {
CompositeRowFunction avx512ArgbBlendRow(std::int32_t, std::int32_t, bool) {
  return nullptr;
}
}  // namespace velmora

#endif
