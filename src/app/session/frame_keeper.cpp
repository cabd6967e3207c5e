/*
 * Keeps the last frame presented to an in-memory window and writes it out as PNG on request;
 * present must have copied a frame once before writePng has anything to save.
 */
#include "app/session/frame_keeper.h"

#include <cstring>

#include "graphics/png.h"

namespace velmora {

namespace {

// Screenshots of headless runs are compared byte for byte with stored goldens, so they use
// zlib's default level and carry no text chunks.
constexpr int kShotCompressionLevel = -1;

}  // namespace

// Negative sizes become 0.
CFrameKeeper::CFrameKeeper(std::int32_t width, std::int32_t height)
    : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0) {}

void CFrameKeeper::getClientSize(std::int32_t& width, std::int32_t& height) const {
  width = m_width;
  height = m_height;
}

void CFrameKeeper::present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                           std::int32_t pitch) {
  // Computed in 64 bits so width * 4 cannot overflow; 640 wide gives 2560 bytes, and a pitch below
  // that is refused.
  const std::int64_t rowBytes = static_cast<std::int64_t>(width) * 4;
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < rowBytes) return;
  // Storage is reused while the size and format stay the same; a failed create returns without
  // copying.
  if (m_frame.getWidth() != width || m_frame.getHeight() != height ||
      m_frame.getFormat() != Rgb32 || !m_frame.hasStorage()) {
    if (m_frame.create(width, height, Rgb32, 0)) return;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    std::memcpy(m_frame.getLine(y), pixels + static_cast<std::int64_t>(y) * pitch,
                static_cast<std::size_t>(rowBytes));
  }
}

bool CFrameKeeper::writePng(const std::string& path, std::string& error) {
  if (!hasFrame()) {
    error = "no frame has been drawn yet";
    return true;
  }
  CPng png;
  // saveToFile signals failure with true, like the other calls here.
  if (png.saveToFile(m_frame, path, kShotCompressionLevel, CPng::TextChunks())) {
    error = "the file cannot be written";
    return true;
  }
  return false;
}

}  // namespace velmora
