#include "video/video.h"

#include <cassert>
#include <cmath>

#include "display/draw_picture.h"
#include "display/renderer_host.h"
#include "engine/velmora.h"
#include "files/pack_file.h"
#include "video/movie.h"
#include "video/video_tags.h"

namespace velmora {

namespace {

// A movie name must stay inside the game: no absolute path, no step up a folder.
bool leavesGameFolder(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

CRect fitPicture(double aspect, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0 || !(aspect > 0)) return CRect(0, 0, width, height);
  if (aspect >= static_cast<double>(width) / height) {
    const auto shown = static_cast<std::int32_t>(std::trunc(width / aspect));
    return CRect(0, (height - shown) / 2, width, shown);
  }
  const auto shown = static_cast<std::int32_t>(std::trunc(aspect * height));
  return CRect((width - shown) / 2, 0, shown, height);
}

CVideo::CVideo(CVelmora& engine, CRendererHost& drawing) : m_engine(engine), m_drawing(drawing) {
  // A name declared twice is a defect of the families, never of a game.
  [[maybe_unused]] const bool duplicate = addVideoTags(engine.tags(), *this);
  assert(!duplicate);
  m_engine.attachVideoHost(this);
  m_drawing.attachWindowOverlay(this);
}

CVideo::~CVideo() {
  stop();
  m_drawing.attachWindowOverlay(nullptr);
  m_engine.attachVideoHost(nullptr);
}

CVideo::EPlay CVideo::play(const std::string& name) {
  stop();
  if (leavesGameFolder(name)) return EPlay::NotFound;
  auto file = std::make_shared<CVelmoraPackFile>();
  if (file->open(name)) return EPlay::NotFound;
  auto movie = std::make_unique<CMovie>();
  if (movie->open(file, m_audio)) return EPlay::Unsupported;
  m_movie = std::move(movie);
  m_startTime = m_engine.frameTime();
  fitToWindow();
  return EPlay::Playing;
}

void CVideo::stop() {
  m_movie.reset();
  m_picture.reset();
  m_rect = CRect();
}

std::int64_t CVideo::elapsed() const {
  return m_engine.frameTime() - m_startTime;
}

bool CVideo::isPlaying() {
  if (!m_movie) return false;
  const std::int64_t at = elapsed();
  m_movie->advanceTo(at);
  if (m_movie->finished(at)) stop();
  return m_movie != nullptr;
}

bool CVideo::isLayerPlaying(const std::string& layerId) {
  const std::shared_ptr<CVelmoraLayer> node = m_drawing.findFront(layerId);
  return node && node->isVideoPlaying();
}

void CVideo::fitToWindow() {
  if (!m_movie) return;
  m_rect = fitPicture(m_movie->aspectRatio(), m_clientWidth, m_clientHeight);
}

void CVideo::onWindowResized(std::int32_t width, std::int32_t height) {
  m_clientWidth = width;
  m_clientHeight = height;
  fitToWindow();
}

void CVideo::drawOverWindow(IGraphicsRenderer& renderer) {
  if (!m_movie) return;
  // A movie shows only while the engine waits for it; a load or a reset that moved the script
  // on ends it, and so does its own end.
  const std::int64_t at = elapsed();
  m_movie->advanceTo(at);
  if (m_engine.state() != kStateVideo || m_movie->finished(at)) {
    stop();
    return;
  }
  // The movie covers the whole window: black around the picture.
  renderer.clearScreen();
  if (!m_picture) m_picture = renderer.createSurface();
  if (!m_picture || !m_movie->picture(*m_picture, m_rect.getWidth(), m_rect.getHeight())) return;
  CMatrix2D place;
  place.translate(static_cast<float>(m_rect.getLeft()), static_cast<float>(m_rect.getTop()));
  drawPicture(renderer, m_picture, nullptr, place, 255.0f);
}

}  // namespace velmora
