// Pixel buffers. A surface holds rows of pixels in one of three formats; the numbers are part
// of the script interface (layer tags choose between 1 and 2), so they are fixed here:
//   0 Gray8   one byte per pixel (masks, rule images)
//   1 Rgb32   B, G, R, X  (the little-endian word 0xXXRRGGBB; the X byte carries nothing)
//   2 Argb32  B, G, R, A  (0xAARRGGBB, straight alpha)
// CSurface keeps its rows contiguous and top-down: row y starts at y * pitch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/rect.h"
#include "graphics/size.h"

namespace velmora {

enum PixelFormat : std::int32_t {
  Gray8 = 0,
  Rgb32 = 1,
  Argb32 = 2,
};

// Flags of create(): bit 0 asks for a surface the renderer can draw into.
constexpr std::uint32_t kSurfaceRenderTarget = 1u;

// No side of a surface may exceed this many pixels. Decoders check image headers against it
// before allocating, so a damaged file cannot ask for gigabytes.
constexpr std::int32_t kMaxSurfaceSide = 16384;

// Bytes per pixel of a format: 1 for Gray8, 4 for everything else (so the byte size of a
// surface whose creation failed on its format is still defined).
constexpr std::int32_t bytesPerPixelOf(std::int32_t format) {
  return format == Gray8 ? 1 : 4;
}

constexpr bool isSupportedFormat(std::int32_t format) {
  return format == Gray8 || format == Rgb32 || format == Argb32;
}

// True when width x height is a size a surface may have: both sides in 0..kMaxSurfaceSide.
constexpr bool isAllowedSurfaceSize(std::int64_t width, std::int64_t height) {
  return width >= 0 && height >= 0 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

class ISurface : public ISize {
 public:
  ~ISurface() override = default;
  // (Re)allocates the pixel storage; the old contents are lost and the new ones are not
  // initialised. Returns true on failure (unsupported format, a side outside 0..16384, or an
  // allocation the system refused); the surface then has no storage.
  virtual bool create(std::int32_t width, std::int32_t height, std::int32_t format,
                      std::uint32_t flags) = 0;
  virtual std::int32_t getFormat() const = 0;
  virtual std::int32_t getBytesPerPixel() const = 0;
  virtual std::int32_t getPitch() const = 0;
  // Bytes per pixel x width x height, the size the surface cache accounts.
  virtual std::int64_t getByteSize() const = 0;
  // Make the rows addressable and end that again; memory surfaces need neither.
  virtual void lock() = 0;
  virtual void unlock() = 0;
  // Address of row y, or null when the surface has no storage or y is not a row of it.
  virtual std::uint8_t* getLine(std::int32_t y) = 0;
  virtual const std::uint8_t* getLine(std::int32_t y) const = 0;
  // The pixel at the point as an integer (one byte for Gray8, the 32-bit word otherwise), or
  // -1 when the surface has no storage or the point lies outside it.
  virtual std::int64_t getPixel(const CPoint& point) const = 0;
  // Sets every pixel to value: its low byte for Gray8, the whole word otherwise.
  virtual void fill(std::uint32_t value) = 0;
  // Sets every byte of every row to 0.
  virtual void clear() = 0;
  // Hooks around drawing for surfaces that live outside main memory; memory surfaces ignore
  // them.
  virtual void beginDraw() {}
  virtual void endDraw() {}

  bool hasStorage() const { return getLine(0) != nullptr; }
};

using SurfacePtr = std::shared_ptr<ISurface>;

// The memory surface: one heap array, rows contiguous, pitch = bytes per pixel x width.
class CSurface : public ISurface {
 public:
  CSurface() = default;
  ~CSurface() override;
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  std::int32_t getWidth() const override { return m_width; }
  std::int32_t getHeight() const override { return m_height; }
  bool create(std::int32_t width, std::int32_t height, std::int32_t format,
              std::uint32_t flags) override;
  std::int32_t getFormat() const override { return m_format; }
  std::int32_t getBytesPerPixel() const override { return bytesPerPixelOf(m_format); }
  std::int32_t getPitch() const override { return bytesPerPixelOf(m_format) * m_width; }
  std::int64_t getByteSize() const override {
    return static_cast<std::int64_t>(bytesPerPixelOf(m_format)) * m_width * m_height;
  }
  void lock() override {}
  void unlock() override {}
  std::uint8_t* getLine(std::int32_t y) override;
  const std::uint8_t* getLine(std::int32_t y) const override;
  std::int64_t getPixel(const CPoint& point) const override;
  void fill(std::uint32_t value) override;
  void clear() override;

  std::uint32_t getFlags() const { return m_flags; }
  // The whole pixel array (null without storage); rows follow each other without gaps.
  std::uint8_t* getBits() { return m_bits; }
  const std::uint8_t* getBits() const { return m_bits; }

 private:
  void freeStorage();

  std::uint8_t* m_bits = nullptr;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_format = Argb32;
  std::uint32_t m_flags = 0;
};

}  // namespace velmora
