// IVideoHost: what the engine asks of video playback: the full-window movie of the `video` tag,
// during which the engine waits in the video state, and the video layers a `wait` can wait for.
// CNullVideoHost stands in while no video subsystem is attached: nothing plays.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class IVideoHost {
 public:
  virtual ~IVideoHost() = default;

  // True while a full-window movie is loaded; the video state ends when it turns false.
  virtual bool isPlaying() = 0;
  // How the player may skip the full-window movie: 1 the decide role or skipping, 2 role 1,
  // any other value not at all.
  virtual std::int32_t skipSetting() = 0;
  // Stops the full-window movie (skipped, or a window button ended the video state).
  virtual void stop() = 0;
  // True while the video layer at that layer id exists and plays.
  virtual bool isLayerPlaying(const std::string& layerId) = 0;
};

class CNullVideoHost final : public IVideoHost {
 public:
  bool isPlaying() override { return false; }
  std::int32_t skipSetting() override { return 0; }
  void stop() override {}
  bool isLayerPlaying(const std::string& /*layerId*/) override { return false; }
};

}  // namespace velmora
