// CJpg: JPEG pictures through libjpeg-turbo, decoded from memory straight into surface rows.
// A second, greyscale JPEG may supply the alpha channel (the mask pictures of the video frames
// and of alpha JPEG images).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/image_loaders.h"

namespace velmora {

class CJpg : public IImageLoader {
 public:
  void getExtensions(std::vector<std::string>& list) const override;
  // Reads the whole file into memory and decodes it without alpha data.
  bool load(ISurface* surface, CFile& file) override;

  // Decodes the JPEG `data`. With `alphaData`, that second JPEG's grey values become the alpha
  // channel of an Argb32 surface; it must have the colour picture's size. Without it a colour
  // JPEG becomes Rgb32 and a greyscale one Gray8. True on failure.
  [[nodiscard]] bool decode(ISurface& surface, const std::uint8_t* data, std::size_t size,
                            const std::uint8_t* alphaData = nullptr, std::size_t alphaSize = 0);
  // Reads only the header of the JPEG `data`: its width and height. True on failure.
  [[nodiscard]] static bool readSize(const std::uint8_t* data, std::size_t size,
                                     std::uint32_t& width, std::uint32_t& height);
};

}  // namespace velmora
