// The plain compositing routines. They follow the blend formulas literally, channel by channel
// on B, G, R with int arithmetic; ">> 8" on a negative difference rounds toward minus infinity
// as arithmetic shifts do. The vectorised routines are checked against these bit for bit, so
// any change here must be made there too.
#include <cstring>

#include "graphics/composite.h"

namespace velmora {

namespace {

inline int min255(int value) {
  return value > 255 ? 255 : value;
}

inline std::uint32_t low24(const std::uint8_t* pixel) {
  return static_cast<std::uint32_t>(pixel[0]) | (static_cast<std::uint32_t>(pixel[1]) << 8) |
         (static_cast<std::uint32_t>(pixel[2]) << 16);
}

// How much of a channel quantity x the source contributes, per variant: x as is (opaque Rgb32),
// scaled by the opacity, by the source alpha, or by both (opacity first).
template <bool SourceAlpha, bool Opaque>
inline int contribute(int x, int opacity, int sourceAlpha) {
  if constexpr (!Opaque) x = (opacity * x) >> 8;
  if constexpr (SourceAlpha) x = (x * sourceAlpha) >> 8;
  return x;
}

// --- Section: Rgb32 targets

template <int Mode, bool SourceAlpha, bool Opaque>
void rgbTargetRow(std::uint8_t* target, const std::uint8_t* source, std::int32_t count,
                  std::int32_t opacity, std::uint32_t) {
  for (std::int32_t i = 0; i < count; ++i, target += 4, source += 4) {
    const int sa = SourceAlpha ? source[3] : 255;
    if (SourceAlpha && sa == 0) continue;
    for (int ch = 0; ch < 3; ++ch) {
      const int s = source[ch];
      const int d = target[ch];
      int r;
      if constexpr (Mode == kModeNormal) {
        r = d + contribute<SourceAlpha, Opaque>(s - d, opacity, sa);
      } else if constexpr (Mode == kModeAdd) {
        r = min255(d + contribute<SourceAlpha, Opaque>(s, opacity, sa));
      } else if constexpr (Mode == kModeMultiply) {
        r = (d * (255 - contribute<SourceAlpha, Opaque>(255 - s, opacity, sa))) >> 8;
      } else {
        const int t = contribute<SourceAlpha, Opaque>(s, opacity, sa);
        r = min255(t + d - ((t * d) >> 8));
      }
      target[ch] = static_cast<std::uint8_t>(r);
    }
  }
}

// Normal mode from an opaque Rgb32 source at full opacity is a plain row copy.
void rgbTargetCopyRow(std::uint8_t* target, const std::uint8_t* source, std::int32_t count,
                      std::int32_t, std::uint32_t) {
  std::memcpy(target, source, static_cast<std::size_t>(count) * 4);
}

template <bool Opaque>
void rgbTargetKeyRow(std::uint8_t* target, const std::uint8_t* source, std::int32_t count,
                     std::int32_t opacity, std::uint32_t colorKey) {
  const std::uint32_t key = colorKey & 0xFFFFFFu;
  for (std::int32_t i = 0; i < count; ++i, target += 4, source += 4) {
    if (low24(source) == key) continue;
    for (int ch = 0; ch < 3; ++ch) {
      if constexpr (Opaque) {
        target[ch] = source[ch];
      } else {
        const int d = target[ch];
        target[ch] = static_cast<std::uint8_t>(d + ((opacity * (source[ch] - d)) >> 8));
      }
    }
  }
}

// --- Section: Argb32 targets

inline int blendFunction(int mode, int d, int s) {
  switch (mode) {
    case kModeAdd:
      return min255(d + s);
    case kModeMultiply:
      return d * s / 256;
    case kModeScreen:
      return min255(d + s - d * s / 256);
    default:
      return s;
  }
}

// Source-over with blend function B in 8-bit fixed point, straight alpha in the target. `f` is
// the source coverage; the colour is un-premultiplied by the float ra / 255 and truncated.
inline void composeOverArgb(int mode, std::uint8_t* target, const std::uint8_t* source, int f) {
  const int da = target[3];
  const int ra = ((da * (255 - f)) >> 8) + f;
  if (ra == 0) return;
  const float resultAlpha = static_cast<float>(ra) / 255.0f;
  for (int ch = 0; ch < 3; ++ch) {
    const int s = source[ch];
    const int d = target[ch];
    const int dd = d * da / 256;
    const int ss = s * f / 256;
    int colour;
    if (mode == kModeNormal) {
      colour = (((255 - f) * dd) >> 8) + ss;
    } else {
      colour = ((((blendFunction(mode, d, s) * da) >> 8) * f) >> 8) + (((255 - f) * dd) >> 8) +
               ((ss * (255 - da)) >> 8);
    }
    target[ch] = static_cast<std::uint8_t>(
        min255(static_cast<int>(static_cast<float>(colour) / resultAlpha)));
  }
  target[3] = static_cast<std::uint8_t>(ra);
}

template <int Mode, bool SourceAlpha, bool Opaque>
void argbTargetRow(std::uint8_t* target, const std::uint8_t* source, std::int32_t count,
                   std::int32_t opacity, std::uint32_t) {
  for (std::int32_t i = 0; i < count; ++i, target += 4, source += 4) {
    if constexpr (SourceAlpha) {
      const int sa = source[3];
      if (sa == 0) continue;
      composeOverArgb(Mode, target, source, Opaque ? sa : (sa * opacity) >> 8);
    } else if constexpr (!Opaque) {
      composeOverArgb(Mode, target, source, opacity);
    } else {
      // An opaque source covers the target completely: only the blend with the old colour,
      // weighted by the old coverage, remains.
      const int da = target[3];
      for (int ch = 0; ch < 3; ++ch) {
        const int s = source[ch];
        const int d = target[ch];
        target[ch] = static_cast<std::uint8_t>(((blendFunction(Mode, d, s) * da) >> 8) +
                                               ((s * (255 - da)) >> 8));
      }
      target[3] = 255;
    }
  }
}

void argbTargetCopyRow(std::uint8_t* target, const std::uint8_t* source, std::int32_t count,
                       std::int32_t, std::uint32_t) {
  for (std::int32_t i = 0; i < count; ++i, target += 4, source += 4) {
    target[0] = source[0];
    target[1] = source[1];
    target[2] = source[2];
    target[3] = 255;
  }
}

template <bool Opaque>
void argbTargetKeyRow(std::uint8_t* target, const std::uint8_t* source, std::int32_t count,
                      std::int32_t opacity, std::uint32_t colorKey) {
  const std::uint32_t key = colorKey & 0xFFFFFFu;
  for (std::int32_t i = 0; i < count; ++i, target += 4, source += 4) {
    if (low24(source) == key) continue;
    if constexpr (Opaque) {
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
      target[3] = 255;
    } else {
      composeOverArgb(kModeNormal, target, source, opacity);
    }
  }
}

// --- Section: lookup

template <int Mode>
CompositeRowFunction rgbTargetFor(bool sourceAlpha, bool opaque) {
  if (sourceAlpha) return opaque ? rgbTargetRow<Mode, true, true> : rgbTargetRow<Mode, true, false>;
  return opaque ? rgbTargetRow<Mode, false, true> : rgbTargetRow<Mode, false, false>;
}

template <int Mode>
CompositeRowFunction argbTargetFor(bool sourceAlpha, bool opaque) {
  if (sourceAlpha)
    return opaque ? argbTargetRow<Mode, true, true> : argbTargetRow<Mode, true, false>;
  return opaque ? argbTargetRow<Mode, false, true> : argbTargetRow<Mode, false, false>;
}

}  // namespace

CompositeRowFunction referenceCompositeRow(std::int32_t targetFormat, std::int32_t mode,
                                           std::int32_t sourceFormat, bool opaque) {
  if (mode < 0 || mode >= kLayerModeCount) mode = kModeNormal;
  const bool sourceAlpha = sourceFormat == Argb32;
  if (targetFormat == Rgb32) {
    switch (mode) {
      case kModeNormal:
        if (!sourceAlpha && opaque) return rgbTargetCopyRow;
        return rgbTargetFor<kModeNormal>(sourceAlpha, opaque);
      case kModeAdd:
        return rgbTargetFor<kModeAdd>(sourceAlpha, opaque);
      case kModeMultiply:
        return rgbTargetFor<kModeMultiply>(sourceAlpha, opaque);
      case kModeScreen:
        return rgbTargetFor<kModeScreen>(sourceAlpha, opaque);
      default:
        return opaque ? rgbTargetKeyRow<true> : rgbTargetKeyRow<false>;
    }
  }
  if (targetFormat == Argb32) {
    switch (mode) {
      case kModeNormal:
        if (!sourceAlpha && opaque) return argbTargetCopyRow;
        return argbTargetFor<kModeNormal>(sourceAlpha, opaque);
      case kModeAdd:
        return argbTargetFor<kModeAdd>(sourceAlpha, opaque);
      case kModeMultiply:
        return argbTargetFor<kModeMultiply>(sourceAlpha, opaque);
      case kModeScreen:
        return argbTargetFor<kModeScreen>(sourceAlpha, opaque);
      default:
        return opaque ? argbTargetKeyRow<true> : argbTargetKeyRow<false>;
    }
  }
  return nullptr;
}

}  // namespace velmora
