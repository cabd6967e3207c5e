// CMja: the player of a video layer. It reads the frame table of an MJA file (a file object of
// the game's file layer, so videos may lie in pack archives), decodes the frame that is due into
// its surface with its own JPEG decoder, and keeps time on the engine's clock: the clock starts
// at the first update, frame i is due from i x (1000 / frames per second) ms after that, and the
// last frame ends the video or, looping, starts it again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "display/layer_video.h"
#include "graphics/jpg.h"
#include "graphics/surface.h"
#include "video/mja_index.h"

namespace velmora {

class CFile;

class CMja : public ILayerVideo {
 public:
  // The engine's millisecond time (the frame time; virtual in headless runs).
  using Clock = std::function<std::int64_t()>;

  explicit CMja(Clock clock);
  ~CMja() override;

  // Keeps the surface, the file and the loop switch, reads the frame table and shows frame 0.
  // True when the file is not a playable MJA video.
  [[nodiscard]] virtual bool open(SurfacePtr surface, std::shared_ptr<CFile> file, bool loop);
  void update() override;
  // Called after a new frame was decoded into the surface, so that the layer showing it knows
  // its picture changed.
  void setFrameListener(std::function<void()> listener) { m_frameListener = std::move(listener); }
  bool isPlaying() const override { return m_frameDuration != 0; }

  std::size_t frameCount() const { return m_index.frames.size(); }
  // The frame last decoded into the surface, -1 before the first.
  std::int64_t shownFrame() const { return m_shown; }
  const SMjaIndex& index() const { return m_index; }

 private:
  // Decodes frame i into the surface unless it is already there. A frame that fails to read or
  // decode leaves the surface as the decoder left it.
  void show(std::size_t i);

  Clock m_clock;
  std::function<void()> m_frameListener;
  CJpg m_jpg;
  SurfacePtr m_surface;
  std::shared_ptr<CFile> m_file;
  SMjaIndex m_index;
  bool m_loop = false;
  bool m_started = false;
  std::int64_t m_startTime = 0;
  // 1000 / frames per second; 0 once a video that does not loop has ended.
  double m_frameDuration = 0;
  std::int64_t m_shown = -1;
  std::vector<std::uint8_t> m_colour;
  std::vector<std::uint8_t> m_mask;
};

}  // namespace velmora
