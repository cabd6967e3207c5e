// CGlyphSprite: a display object that shows a rectangle of a surface — a glyph cell of an atlas
// page, or a whole surface such as a link highlight. It draws through an image layer the
// renderer makes, with the cell as the layer's clip, so the picture goes the renderer's own way
// (resampled in software, a textured quad on the GPU) and no pixels are copied per character.
//
// CGlyphRenderer makes the sprites of one text layer for its renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "display/display_object.h"
#include "fonts/clipped_surface.h"

namespace velmora {

class IGraphicsRenderer;
class ILayer;

class CGlyphSprite : public CDisplayObject {
 public:
  // Mouse events a sprite can answer (the link highlights use them).
  enum EEvent : std::int32_t { kClick = 0, kRollOver = 1, kRollOut = 2, kEventCount = 3 };
  using Handler = std::function<void()>;

  // `image` shows the cell; null draws nothing (a renderer that makes no layers).
  CGlyphSprite(std::shared_ptr<ILayer> image, const CClippedSurface& cell);
  ~CGlyphSprite() override;

  const CClippedSurface& getCell() const { return m_cell; }
  std::int32_t getWidth() const { return m_cell.rect.getWidth(); }
  std::int32_t getHeight() const { return m_cell.rect.getHeight(); }

  // The blend mode is the image layer's.
  void setLayerMode(std::int32_t value) override;
  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
  void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

  // Event handlers; an empty handler removes the event.
  void setEventHandler(EEvent kind, Handler handler);
  void clearEventHandlers();
  bool hasEventHandler(EEvent kind) const;
  // Runs the handler of `kind` when one is set.
  void fireEvent(EEvent kind);
  // True when the point (in the space the sprite was last drawn into) lies on the sprite.
  bool hitTest(float x, float y) const;

 private:
  std::shared_ptr<ILayer> m_image;
  IDisplayObject* m_imageObject = nullptr;  // m_image seen as a display object
  CClippedSurface m_cell;
  Handler m_handlers[kEventCount];
};

class CGlyphRenderer {
 public:
  // `renderer` makes the image layers and surfaces; it outlives every sprite.
  explicit CGlyphRenderer(IGraphicsRenderer* renderer) : m_renderer(renderer) {}

  // A sprite showing `cell` with blend mode `layerMode`; null for an empty cell.
  std::shared_ptr<CGlyphSprite> makeSprite(const CClippedSurface& cell,
                                           std::int32_t layerMode) const;
  // A sprite of an opaque white Argb32 surface of width x height (the link highlight); null
  // when a side is not positive or the surface cannot be made.
  std::shared_ptr<CGlyphSprite> makeWhiteSprite(std::int32_t width, std::int32_t height) const;

  IGraphicsRenderer* renderer() const { return m_renderer; }

 private:
  IGraphicsRenderer* m_renderer;
};

}  // namespace velmora
