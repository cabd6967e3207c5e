// CTransition: the transition state the renderer host keeps. Scripts edit the back version of
// the layer tree while the screen shows the front; a transition draws the back over the front
// (the overlay: a picture of the back tree at the logical screen size) as a crossfade through the
// overlay's opacity or as a wipe through a mask computed from a greyscale rule image, and its
// end commits the root so the back becomes the front. It also holds the capture of `takess`.
//
// The tags that start and end transitions (transition_tags.cpp) drive this state through the
// tween registry; this class knows nothing of the engine's waits.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/matrix.h"
#include "graphics/renderer.h"
#include "graphics/surface.h"

namespace velmora {

class CTweenRegistry;
class CVelmoraLayer;

class CTransition {
 public:
  enum EType : std::int32_t {
    kNone = 0,
    kCrossfade = 1,
    kRule = 2,
  };

  // Makes the overlay, the rule image and the mask for a logical screen of width x height.
  // True on failure (a size no surface may have); the transition then never draws.
  [[nodiscard]] bool initialize(IGraphicsRenderer& renderer, std::int32_t width,
                                std::int32_t height);

  std::int32_t type() const { return m_type; }
  bool running() const { return m_type != kNone; }

  // Starts a crossfade: the overlay fades in from opacity 0.
  void beginCrossfade();
  // Starts a rule transition with a Gray8 rule picture of any size (scaled to the screen when
  // its size differs) and a soft edge of `vague` rule values; the threshold starts at -vague.
  void beginRule(const ISurface& rule, std::int32_t vague);

  // The animated values: the overlay's opacity (crossfade) and the threshold (rule).
  void setOverlayAlpha(std::int32_t alpha) { m_overlayAlpha = alpha; }
  std::int32_t overlayAlpha() const { return m_overlayAlpha; }
  void setThreshold(std::int32_t threshold) { m_threshold = threshold; }
  std::int32_t threshold() const { return m_threshold; }
  std::int32_t vague() const { return m_vague; }

  // The registry id of the running transition's tween (0: none), so that a click or skipping
  // can finish it.
  void setTweenId(std::int32_t id) { m_tweenId = id; }
  std::int32_t tweenId() const { return m_tweenId; }

  // Ends any transition at once: the overlay's mask is removed, the type becomes none, the next
  // transition starts from a fresh capture, and the root is committed (the back becomes the
  // front).
  void end(CVelmoraLayer& root);

  // Finishes the running transition at once (a click or skipping in its wait): its tween jumps
  // to its final value and its completion ends the transition; a transition whose tween is
  // already gone ends here.
  void finish(CTweenRegistry& tweens, CVelmoraLayer& root);

  // The back tree must be drawn into the overlay again before the overlay is next drawn (the
  // window size changed, or a transition ended).
  void requestCapture() { m_captureNeeded = true; }
  bool captureNeeded() const { return m_captureNeeded; }

  // Draws the running transition over the front tree already on the screen: re-captures the
  // back tree while it is needed or a tween in it runs, recomputes the rule mask, and draws the
  // overlay with the screen matrix. Does nothing while no transition runs.
  void draw(IGraphicsRenderer& renderer, CVelmoraLayer& root, const CMatrix2D& screenMatrix);

  // The overlay as last captured (Argb32, opaque, logical size) and its mask (Gray8).
  const ISurface* overlaySurface() const { return m_overlay.get(); }
  const ISurface& maskSurface() const { return m_mask; }
  const ISurface& ruleImage() const { return m_rule; }

  // The screen capture of `takess` (Rgb32 of the renderer's size; empty until the first one).
  CSurface& captureSurface() { return m_capture; }

 private:
  void captureBack(IGraphicsRenderer& renderer, CVelmoraLayer& root);

  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_type = kNone;
  SurfacePtr m_overlay;
  std::int32_t m_overlayAlpha = 255;
  bool m_maskAttached = false;
  CSurface m_rule;
  CSurface m_mask;
  std::int32_t m_threshold = 0;
  std::int32_t m_vague = 0;
  bool m_captureNeeded = true;
  std::int32_t m_tweenId = 0;
  CSurface m_capture;
};

// The rule mask of a wipe: for every pixel with rule value r, with low = threshold - vague and
// high = threshold + vague, 255 when r <= low, 0 when r >= high, and in between
// trunc((high - r) * 256 / (2 * vague)). The new scene shows first where the rule is darkest.
// `rule` is Gray8; `mask` is Gray8 of the same size, or 32-bit, in which case the value goes to
// each pixel's alpha byte. Rows and columns beyond the smaller of the two are left alone.
void computeRuleMask(const ISurface& rule, ISurface& mask, std::int32_t threshold,
                     std::int32_t vague);

}  // namespace velmora
