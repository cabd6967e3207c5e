// CFrameKeeper: a window in memory. It is the window of a headless run, with a fixed client size
// (the -size switch, else the logical screen), never minimised; instead of showing frames it keeps
// a copy of the last one, so the session's `shot` action can save exactly the picture that frame
// drew. A window run that takes shots hands its frames to one as well.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/renderer.h"
#include "graphics/surface.h"

namespace velmora {

class CFrameKeeper : public IRenderWindow {
 public:
  CFrameKeeper(std::int32_t width, std::int32_t height);

  void getClientSize(std::int32_t& width, std::int32_t& height) const override;
  bool isMinimized() const override { return false; }
  void restore() override {}
  // Copies the frame; a frame of another size than the last one replaces its storage.
  void present(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
               std::int32_t pitch) override;

  // True once a frame was presented.
  bool hasFrame() const { return m_frame.hasStorage(); }
  // The last presented frame (Rgb32, top-down); empty before the first one.
  const CSurface& lastFrame() const { return m_frame; }

  // Saves the last frame as a PNG file at `path`. False on success; true with `error` set to a
  // readable reason when no frame was presented yet or the file cannot be written.
  [[nodiscard]] bool writePng(const std::string& path, std::string& error);

 private:
  std::int32_t m_width;
  std::int32_t m_height;
  CSurface m_frame;
};

}  // namespace velmora
