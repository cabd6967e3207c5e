// ILayerVideo: a picture source that plays inside a node of the layer tree (the MJA player of a
// video layer). The node calls `update` at the start of each of its draw passes, so the picture
// advances whenever the node is drawn (also while a transition draws the back tree), and asks
// `isPlaying` for `wait` with `video`. The video library implements it; the tree only holds it.
#pragma once

namespace velmora {

class ILayerVideo {
 public:
  virtual ~ILayerVideo() = default;
  // Shows the frame that is due now on the player's surface.
  virtual void update() = 0;
  // False once a player that does not loop has shown its last frame.
  virtual bool isPlaying() const = 0;
};

}  // namespace velmora
