// Pixel edits of a layer's image (the `lyedit` tag): negative, grey, sepia, add and multiply,
// applied to every pixel of a surface in place.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/surface.h"

namespace velmora {

enum class ELayerEdit {
  kNone,  // an unrecognised mode: the pixels stay as they are
  kNegative,
  kGray,
  kSepia,
  kAdd,
  kMultiply,
};

ELayerEdit layerEditMode(std::string_view name);

// Rewrites every pixel of a locked surface whose rows can be addressed. 32-bit pixels are the
// bytes B, G, R, A; `color` is 0xAARRGGBB. A Gray8 pixel is a single byte, edited as the blue
// byte of a pixel whose B, G and R all have its value (so grey keeps it, negative inverts it).
void editPixels(ISurface& surface, ELayerEdit mode, std::uint32_t color);

}  // namespace velmora
