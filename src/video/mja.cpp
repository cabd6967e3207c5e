/*
 * Plays an MJA video into a surface. open reads the frame table, sizes one colour buffer and one
 * mask buffer to the largest records, and shows frame 0. Each update works out the frame that is
 * due on the clock, and show reads and decodes a frame only when it differs from the one already
 * shown.
 */
#include "video/mja.h"

#include <cmath>
#include <new>
#include <utility>

#include "files/file.h"

namespace velmora {

CMja::CMja(Clock clock) : m_clock(std::move(clock)) {}

CMja::~CMja() = default;

bool CMja::open(SurfacePtr surface, std::shared_ptr<CFile> file, bool loop) {
  m_surface = std::move(surface);
  m_file = std::move(file);
  m_loop = loop;
  m_started = false;
  m_startTime = 0;
  m_frameDuration = 0;
  m_shown = -1;
  // On any failure m_frameDuration stays 0, so isPlaying is false and update does nothing.
  if (!m_surface || !m_file || readMjaIndex(*m_file, m_index)) return true;
  // For example, 25 frames per second gives 40 ms per frame.
  m_frameDuration = 1000.0 / m_index.framesPerSecond;
  try {
    // Sizing to the largest records lets every frame be read in place without reallocating.
    m_colour.assign(m_index.largestColour, 0);
    m_mask.assign(m_index.hasMasks() ? m_index.largestMask : 0, 0);
  } catch (const std::bad_alloc&) {
    m_frameDuration = 0;
    return true;
  }
  show(0);
  return false;
}

void CMja::update() {
  if (m_frameDuration == 0) return;
  const std::int64_t now = m_clock ? m_clock() : 0;
  // The first update only starts the clock, since open already showed frame 0.
  if (!m_started) {
    m_started = true;
    m_startTime = now;
    return;
  }
  const double elapsed = static_cast<double>(now - m_startTime);
  const std::size_t last = m_index.frames.size() - 1;
  const double due = elapsed > 0 ? std::floor(elapsed / m_frameDuration) : 0.0;
  // For example, with 40 ms frames and 10 frames (last 9), 130 ms elapsed gives frame 3, and 400
  // ms gives 10, clamped to 9.
  std::size_t i = due >= static_cast<double>(last) ? last : static_cast<std::size_t>(due);
  // At the last frame, looping restarts the clock so a later update shows frame 0 again; otherwise
  // playback stops. With a single frame, last is 0, so the first timed update already ends or
  // restarts.
  if (i >= last) {
    if (m_loop)
      m_startTime = now;
    else
      m_frameDuration = 0;
    i = last;
  }
  show(i);
}

void CMja::show(std::size_t i) {
  if (static_cast<std::int64_t>(i) == m_shown) return;
  // The frame is recorded before it is read, so a frame that fails is not retried on every update.
  m_shown = static_cast<std::int64_t>(i);
  const SMjaFrame& frame = m_index.frames[i];
  if (m_file->seek(frame.position, 0) != 0) return;
  if (m_file->read(m_colour.data(), frame.colourSize) != frame.colourSize) return;
  const std::uint8_t* mask = nullptr;
  std::size_t maskSize = 0;
  if (m_index.hasMasks()) {
    // Skips the 4-byte mask size field that follows the colour JPEG; the size is already in the
    // table.
    if (m_file->seek(4, 1) != 0) return;
    if (m_file->read(m_mask.data(), frame.maskSize) != frame.maskSize) return;
    // A mask of another size than its picture is ignored: the frame shows without one.
    std::uint32_t width = 0, height = 0, maskWidth = 0, maskHeight = 0;
    // The mask reaches the decoder only when neither size read reports failure and both dimensions
    // match.
    if (!CJpg::readSize(m_colour.data(), frame.colourSize, width, height) &&
        !CJpg::readSize(m_mask.data(), frame.maskSize, maskWidth, maskHeight) &&
        width == maskWidth && height == maskHeight) {
      mask = m_mask.data();
      maskSize = frame.maskSize;
    }
  }
  (void)m_jpg.decode(*m_surface, m_colour.data(), frame.colourSize, mask, maskSize);
  if (m_frameListener) m_frameListener();
}

}  // namespace velmora
