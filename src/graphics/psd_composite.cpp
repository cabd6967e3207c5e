/*
 * Decodes the merged image of a PSD file into a 4-byte surface. parsePsdHeader checks the fixed
 * header and fills PsdHeader; decodePsdComposite uses it to write each stored plane row, raw or
 * PackBits, into its byte of the B, G, R, A pixels, and decodes row data that ends early as far as
 * it goes. Both return true to reject the input and false on success. Afterwards a white matte may
 * be removed, and images without alpha are made opaque.
 */
#include "graphics/psd_composite.h"

#include <algorithm>
#include <cstring>

#include "graphics/image_loaders.h"

namespace velmora {

namespace {

std::uint32_t readBigEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 8 | bytes[1];
}

std::uint32_t readBigEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Channels are stored red, green, blue, alpha; the surface keeps B, G, R, A.
std::size_t byteOfChannel(std::int32_t channel) {
  // Red (0) goes to byte 2, green (1) to byte 1, blue (2) to byte 0, and alpha (3) stays at byte
  // 3.
  return channel == 3 ? 3 : static_cast<std::size_t>(2 - channel);
}

// Copies one raw row, at most `available` bytes of it.
void copyRawRow(const std::uint8_t* source, std::size_t available, std::uint8_t* row,
                std::size_t width, std::size_t byteIndex) {
  // A truncated row writes only the bytes that remain and leaves the rest of the row as it was.
  const std::size_t count = std::min(width, available);
  for (std::size_t x = 0; x < count; ++x) row[x * 4 + byteIndex] = source[x];
}

// Decodes one PackBits row from exactly `count` bytes. Runs that reach past the row's width are
// cut at the width; runs that reach past the counted bytes are cut at them.
void unpackRow(const std::uint8_t* source, std::size_t count, std::uint8_t* row, std::size_t width,
               std::size_t byteIndex) {
  std::size_t in = 0;
  std::size_t x = 0;
  while (in < count) {
    const std::uint8_t header = source[in++];
    // A header of 128 or more repeats the next byte 257 - header times: 254 gives 3 copies.
    if (header >= 128) {
      // A repeat header with no value byte after it ends the row.
      if (in >= count) break;
      const std::uint8_t value = source[in++];
      const std::size_t run = 257 - static_cast<std::size_t>(header);
      const std::size_t end = std::min(width, x + run);
      for (; x < end; ++x) row[x * 4 + byteIndex] = value;
    } else {
      // Otherwise header + 1 literal bytes follow, fewer if the data ends; input advances past all
      // of them even when only part fits the row.
      const std::size_t literal = std::min<std::size_t>(header + 1u, count - in);
      const std::size_t copied = x < width ? std::min(literal, width - x) : 0;
      for (std::size_t i = 0; i < copied; ++i) row[(x + i) * 4 + byteIndex] = source[in + i];
      x += copied;
      in += literal;
    }
  }
}

// The composite was stored blended over white; this recovers the colour for every pixel whose
// alpha lies strictly between 0 and 255.
void removeWhiteMatte(ISurface& surface) {
  for (std::int32_t y = 0; y < surface.getHeight(); ++y) {
    std::uint8_t* pixel = surface.getLine(y);
    for (std::int32_t x = 0; x < surface.getWidth(); ++x, pixel += 4) {
      const int alpha = pixel[3];
      if (alpha == 0 || alpha == 255) continue;
      for (int c = 0; c < 3; ++c) {
        // Inverts blending over white: with alpha 128 a stored 191 gives (-64 * 256) / 128 + 255 =
        // 127; the clamp holds results outside 0..255.
        const int value = ((pixel[c] - 255) * 256) / alpha + 255;
        pixel[c] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      }
    }
  }
}

bool anyAlpha(const ISurface& surface) {
  for (std::int32_t y = 0; y < surface.getHeight(); ++y) {
    const std::uint8_t* pixel = surface.getLine(y);
    for (std::int32_t x = 0; x < surface.getWidth(); ++x, pixel += 4) {
      if (pixel[3] != 0) return true;
    }
  }
  return false;
}

void makeOpaque(ISurface& surface) {
  for (std::int32_t y = 0; y < surface.getHeight(); ++y) {
    std::uint8_t* pixel = surface.getLine(y);
    for (std::int32_t x = 0; x < surface.getWidth(); ++x, pixel += 4) pixel[3] = 255;
  }
}

}  // namespace

bool parsePsdHeader(const std::uint8_t* bytes, std::size_t size, PsdHeader& header) {
  if (!bytes || size < kPsdHeaderSize) return true;
  if (std::memcmp(bytes, "8BPS", 4) != 0) return true;
  const std::uint32_t channels = readBigEndian16(bytes + 12);
  const std::uint32_t height = readBigEndian32(bytes + 14);
  const std::uint32_t width = readBigEndian32(bytes + 18);
  const std::uint32_t depth = readBigEndian16(bytes + 22);
  const std::uint32_t mode = readBigEndian16(bytes + 24);
  // Only 3 or 4 channels at depth 8 and mode 3 are decoded.
  if ((channels != 3 && channels != 4) || depth != 8 || mode != 3) return true;
  if (!isAcceptedImageSize(width, height)) return true;
  header.channels = static_cast<std::int32_t>(channels);
  header.width = static_cast<std::int32_t>(width);
  header.height = static_cast<std::int32_t>(height);
  return false;
}

bool decodePsdComposite(const PsdHeader& header, const std::uint8_t* data, std::size_t size,
                        bool removeMatte, ISurface& surface) {
  if (!data || size < 2) return true;
  if (surface.getWidth() != header.width || surface.getHeight() != header.height ||
      surface.getBytesPerPixel() != 4 || !surface.hasStorage()) {
    return true;
  }
  // 0 means raw rows and 1 PackBits rows; other values are rejected.
  const std::uint32_t compression = readBigEndian16(data);
  if (compression > 1) return true;
  const std::uint8_t* image = data + 2;
  const std::size_t imageSize = size - 2;
  const std::size_t width = static_cast<std::size_t>(header.width);
  // Plane rows run channel by channel: with height 100, plane row 150 is channel 1, row 50.
  const std::size_t rows = static_cast<std::size_t>(header.channels) * header.height;

  surface.clear();
  if (compression == 0) {
    std::size_t offset = 0;
    for (std::size_t planeRow = 0; planeRow < rows && offset < imageSize; ++planeRow) {
      const auto channel = static_cast<std::int32_t>(planeRow / header.height);
      const auto y = static_cast<std::int32_t>(planeRow % header.height);
      copyRawRow(image + offset, imageSize - offset, surface.getLine(y), width,
                 byteOfChannel(channel));
      offset += std::min(width, imageSize - offset);
    }
  } else {
    // A table of one 16-bit byte count per row, channel by channel, precedes the rows.
    if (imageSize / 2 < rows) return true;
    // Rows begin after the table of rows * 2 bytes, which the check above ensures fits.
    std::size_t offset = rows * 2;
    for (std::size_t planeRow = 0; planeRow < rows && offset < imageSize; ++planeRow) {
      const auto channel = static_cast<std::int32_t>(planeRow / header.height);
      const auto y = static_cast<std::int32_t>(planeRow % header.height);
      // The stored count is clamped to the bytes left, so unpackRow never reads past the data.
      const std::size_t count =
          std::min<std::size_t>(readBigEndian16(image + planeRow * 2), imageSize - offset);
      unpackRow(image + offset, count, surface.getLine(y), width, byteOfChannel(channel));
      offset += count;
    }
  }

  if (header.channels == 4 && removeMatte) removeWhiteMatte(surface);
  // A three-channel image never wrote alpha, and one whose alpha is zero everywhere is taken to
  // have none; both become opaque.
  if (header.channels == 3 || !anyAlpha(surface)) makeOpaque(surface);
  return false;
}

}  // namespace velmora
