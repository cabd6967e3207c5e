/*
 * Rewrites a surface's pixels in place for the layer edit modes. editPixels walks each row and
 * passes every pixel through a per-format edit: four bytes B, G, R, A for 32-bit pixels, or one
 * byte for Gray8. The shared helpers are luminance, a clamped add and a multiply scaled by 256.
 * layerEditMode maps a mode name to a mode, and kNone makes editPixels return before touching any
 * row.
 */
#include "display/layer_edit.h"

#include <algorithm>

namespace velmora {

namespace {

// The luminance weights of R, G and B.
constexpr double kWeightR = 0.298912;
constexpr double kWeightG = 0.586611;
constexpr double kWeightB = 0.114478;

// Takes R, G, B in that order, so callers holding B, G, R bytes pass p[2], p[1], p[0].
double luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return r * kWeightR + g * kWeightG + b * kWeightB;
}

// Only the low byte of `add` counts, so callers shift the wanted colour channel down first; 200 +
// 0x64 is 300, clamped to 255.
std::uint8_t addByte(std::uint8_t value, std::uint32_t add) {
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, value + (add & 0xFF)));
}

// The factor is out of 256, not 255: 200 with factor 0x80 gives 200 * 128 >> 8 = 100.
std::uint8_t multiplyByte(std::uint8_t value, std::uint32_t factor) {
  return static_cast<std::uint8_t>((value * (factor & 0xFF)) >> 8);
}

// Sepia of a luminance: one channel's weight out of 256.
std::uint8_t sepiaByte(double y, int weight) {
  // With y = 200 and weight 240: 48000 >> 8 = 187.
  return static_cast<std::uint8_t>(static_cast<std::int32_t>(y * weight) >> 8);
}

void editPixel32(std::uint8_t* p, ELayerEdit mode, std::uint32_t color) {
  switch (mode) {
    case ELayerEdit::kNegative:
      for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
      break;
    case ELayerEdit::kGray: {
      const auto y =
          static_cast<std::uint8_t>(static_cast<std::int32_t>(luminance(p[2], p[1], p[0])));
      p[0] = p[1] = p[2] = y;
      break;
    }
    case ELayerEdit::kSepia: {
      const double y = luminance(p[2], p[1], p[0]);
      p[2] = sepiaByte(y, 240);
      p[1] = sepiaByte(y, 200);
      p[0] = sepiaByte(y, 145);
      break;
    }
    case ELayerEdit::kAdd:
      // Add shifts the colour by whole bytes so byte i meets BB, GG, RR, then AA, and alpha is
      // added too; multiply touches only the first three bytes, leaving alpha as it was.
      for (int i = 0; i < 4; ++i) p[i] = addByte(p[i], color >> (8 * i));
      break;
    case ELayerEdit::kMultiply:
      for (int i = 0; i < 3; ++i) p[i] = multiplyByte(p[i], color >> (8 * i));
      break;
    case ELayerEdit::kNone:
      break;
  }
}

std::uint8_t editGray(std::uint8_t v, ELayerEdit mode, std::uint32_t color) {
  switch (mode) {
    case ELayerEdit::kNegative:
      return static_cast<std::uint8_t>(~v);
    case ELayerEdit::kGray:
      return static_cast<std::uint8_t>(
          std::min(255, static_cast<std::int32_t>(luminance(v, v, v))));
    case ELayerEdit::kSepia:
      return sepiaByte(luminance(v, v, v), 145);
    case ELayerEdit::kAdd:
      return addByte(v, color);
    case ELayerEdit::kMultiply:
      return multiplyByte(v, color);
    case ELayerEdit::kNone:
      break;
  }
  return v;
}

}  // namespace

// Matches exactly and case-sensitively; any other name, the empty one included, gives kNone.
ELayerEdit layerEditMode(std::string_view name) {
  if (name == "negative") return ELayerEdit::kNegative;
  if (name == "gray") return ELayerEdit::kGray;
  if (name == "sepia") return ELayerEdit::kSepia;
  if (name == "add") return ELayerEdit::kAdd;
  if (name == "multiply") return ELayerEdit::kMultiply;
  return ELayerEdit::kNone;
}

void editPixels(ISurface& surface, ELayerEdit mode, std::uint32_t color) {
  if (mode == ELayerEdit::kNone) return;
  const std::int32_t width = surface.getWidth();
  const bool gray = surface.getFormat() == Gray8;
  for (std::int32_t y = 0; y < surface.getHeight(); ++y) {
    std::uint8_t* row = surface.getLine(y);
    // A row that cannot be addressed ends the whole edit; the rows above it stay edited.
    if (row == nullptr) return;
    if (gray) {
      for (std::int32_t x = 0; x < width; ++x) row[x] = editGray(row[x], mode, color);
    } else {
      // Every format other than Gray8 is handled as four bytes per pixel.
      for (std::int32_t x = 0; x < width; ++x) editPixel32(row + 4 * x, mode, color);
    }
  }
}

}  // namespace velmora
