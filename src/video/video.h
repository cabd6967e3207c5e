// CVideo: the engine's video side. It plays full-window movies (decoded by CMovie on the engine's
// clock and drawn by the renderer host over the whole window, letterboxed to the movie's aspect
// ratio on black) and answers the engine's questions about them and about video layers, and it
// registers the `video` tag. The shell builds it after the renderer host, attaches it to the
// engine and the renderer host, and it detaches itself when destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/window_overlay.h"
#include "engine/video_host_interface.h"
#include "graphics/rect.h"
#include "graphics/surface.h"

namespace velmora {

class CMovie;
class CRendererHost;
class CVelmora;
class IMovieAudio;

// Where a picture of aspect `aspect` (width / height) goes in a client area of width x height:
// the full width when the picture is at least as wide as the area, else the full height,
// centred on the other axis.
CRect fitPicture(double aspect, std::int32_t width, std::int32_t height);

class CVideo final : public IVideoHost, public IWindowOverlay {
 public:
  CVideo(CVelmora& engine, CRendererHost& drawing);
  ~CVideo() override;
  CVideo(const CVideo&) = delete;
  CVideo& operator=(const CVideo&) = delete;

  enum class EPlay { Playing, NotFound, Unsupported };
  // Stops any movie and starts the game file `name` on the engine's clock from now. A name that
  // leaves the game's folder (absolute, or with a ".." part) counts as not found.
  EPlay play(const std::string& name);
  // The receiver of movie sound (null: movies play silently and their sound is not decoded).
  void setAudioOutput(IMovieAudio* audio) { m_audio = audio; }
  void setSkipSetting(std::int32_t skip) { m_skip = skip; }
  // Recomputes where the picture goes for the current client size.
  void fitToWindow();
  // Where the movie's picture is drawn in the window (empty while nothing plays).
  CRect pictureRect() const { return m_movie ? m_rect : CRect(); }

  // IVideoHost. isPlaying decodes up to the current time, so a movie ends on time even in
  // frames that are not drawn.
  bool isPlaying() override;
  std::int32_t skipSetting() override { return m_skip; }
  void stop() override;
  bool isLayerPlaying(const std::string& layerId) override;

  // IWindowOverlay.
  void drawOverWindow(IGraphicsRenderer& renderer) override;
  void onWindowResized(std::int32_t width, std::int32_t height) override;

  CVelmora& engine() { return m_engine; }
  CRendererHost& drawing() { return m_drawing; }

 private:
  // Milliseconds since the movie started.
  std::int64_t elapsed() const;

  CVelmora& m_engine;
  CRendererHost& m_drawing;
  IMovieAudio* m_audio = nullptr;
  std::unique_ptr<CMovie> m_movie;
  // The movie's picture at the size it is drawn, a surface of the renderer's kind.
  SurfacePtr m_picture;
  std::int64_t m_startTime = 0;
  std::int32_t m_skip = 1;
  std::int32_t m_clientWidth = 0;
  std::int32_t m_clientHeight = 0;
  CRect m_rect;
};

}  // namespace velmora
