// ILayer and CLayer: image layers. CLayer is the software renderer's image layer: a surface,
// optionally masked, drawn through its world matrix with one of the blend modes. It keeps the
// prepared (resampled) picture between frames and makes it again only when its change bits or a
// change of the parent matrix's linear part require it; a picture that changes draw after draw
// is drawn straight from the image instead (drawTransformedImage).
#pragma once

#include <cstdint>
#include <memory>

#include "display/display_object.h"
#include "graphics/prepare.h"
#include "graphics/renderer.h"
#include "graphics/row_workers.h"
#include "graphics/size.h"
#include "graphics/surface.h"
#include "script/script_block.h"

namespace velmora {

// Mouse events of an image layer; the index is the handler slot.
enum ELayerEvent : std::int32_t {
  kLayerEventClick = 0,
  kLayerEventRollover = 1,
  kLayerEventRollout = 2,
  kLayerEventDragIn = 3,
  kLayerEventDrag = 4,
  kLayerEventDragOut = 5,
};
constexpr std::int32_t kLayerEventCount = 6;

class ILayer {
 public:
  virtual ~ILayer() = default;
  virtual SurfacePtr getSurface() const = 0;
  virtual SurfacePtr getMask() const = 0;
  virtual std::uint32_t getColorKey() const = 0;
  virtual std::int32_t getClickableThreshold() const = 0;
  virtual bool getDraggable() const = 0;
  // The stored tag of an event handler; an empty block when none is set or kind is unknown.
  virtual CScriptBlock getEventHandler(std::int32_t kind) const = 0;
  virtual bool isEventEnabled(std::int32_t kind) const = 0;
  virtual void setSurface(const SurfacePtr& surface) = 0;
  virtual void setMask(const SurfacePtr& mask) = 0;
  virtual void setColorKey(std::uint32_t color) = 0;
  virtual void setClickableThreshold(std::int32_t threshold) = 0;
  virtual void setDraggable(bool draggable) = 0;
  virtual void setEventHandler(std::int32_t kind, const CScriptBlock& handler) = 0;
  virtual void setEventEnabled(std::int32_t kind, bool enabled) = 0;
  virtual void updateDrag() = 0;
};

class CLayer : public ILayer, public CDisplayObject, public ISize {
 public:
  // `renderer` gives the render target to draw into; it outlives every layer it made, and so do
  // `workers`, the threads that share the rows of large drawings (null: none).
  explicit CLayer(IGraphicsRenderer* renderer, CRowWorkers* workers = nullptr)
      : m_renderer(renderer), m_workers(workers) {}

  // ILayer.
  SurfacePtr getSurface() const override { return m_surface; }
  SurfacePtr getMask() const override { return m_mask; }
  std::uint32_t getColorKey() const override { return m_colorKey; }
  std::int32_t getClickableThreshold() const override { return m_clickableThreshold; }
  bool getDraggable() const override { return m_draggable; }
  CScriptBlock getEventHandler(std::int32_t kind) const override;
  bool isEventEnabled(std::int32_t kind) const override;
  // Marks the image changed (and the colour key, in mode 3) and drops the mask and the
  // prepared picture.
  void setSurface(const SurfacePtr& surface) override;
  // Null removes the mask. Otherwise the mask is taken only when it is Gray8, the surface is
  // Rgb32 or Argb32 and both have the same size; any other mask is ignored.
  void setMask(const SurfacePtr& mask) override;
  void setColorKey(std::uint32_t color) override;
  void setClickableThreshold(std::int32_t threshold) override { m_clickableThreshold = threshold; }
  void setDraggable(bool draggable) override { m_draggable = draggable; }
  void setEventHandler(std::int32_t kind, const CScriptBlock& handler) override;
  void setEventEnabled(std::int32_t kind, bool enabled) override;
  // FIXME: dragging moves the layer with the mouse once layer input exists.
  void updateDrag() override {}

  // ISize: the clip size when a clip is set, else the image size; 0 without an image.
  std::int32_t getWidth() const override;
  std::int32_t getHeight() const override;

  // IDisplayObject: an image layer's right and bottom are its inclusive edges.
  std::int32_t getRight() const override;
  std::int32_t getBottom() const override;
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void setClip(const CRect& value) override;
  void collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back) override;

  // CDisplayObject: the inverse world matrix is kept with the world matrix.
  void updateWorldMatrix() override;
  // Prepares the picture when needed and blits it onto the renderer's current render target.
  void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;

  // The picture as it will be blitted (the image itself for a plain translation), null when
  // nothing is visible or nothing was prepared yet.
  SurfacePtr getPreparedSurface() const { return m_prepared.surface; }
  const CPreparedImage& getPrepared() const { return m_prepared; }
  // The position (x, y) hits the layer: inside the shown part of the image (the clip
  // intersected with the image) and not more transparent than the clickable threshold. The
  // position is in the space the world matrix maps into, which is the window's while the tree
  // is drawn with the screen matrix.
  // FIXME: layer input converts the logical mouse position to that space once it exists.
  bool hitTest(std::int32_t x, std::int32_t y) const;
  // Makes the prepared picture for drawing with `matrix` onto the current render target when
  // `flags` (change bits), a new world matrix, or `force` ask for it.
  void prepare(const CMatrix2D& matrix, std::uint32_t flags, bool force);

  const CMatrix2D& getInverseWorldMatrix() const { return m_inverseWorld; }
  IGraphicsRenderer* getRenderer() const { return m_renderer; }

 private:
  // The shown part of the image: the clip intersected with the image, or the whole image.
  CRect shownRectangle() const;
  // Whether the prepared picture can be drawn for `matrix` and the change bits `flags` (moved
  // along when the matrix moved it by whole pixels).
  bool preparedPictureFits(const CMatrix2D& matrix, std::uint32_t flags);

  IGraphicsRenderer* m_renderer;
  CRowWorkers* m_workers;
  SurfacePtr m_surface;
  SurfacePtr m_mask;
  std::uint32_t m_colorKey = 0;
  std::int32_t m_clickableThreshold = 0;
  bool m_draggable = false;
  CScriptBlock m_handlers[kLayerEventCount];
  bool m_enabled[kLayerEventCount] = {true, true, true, true, true, true};
  CMatrix2D m_inverseWorld;

  // The prepared picture and what it was made for.
  CPreparedImage m_prepared;
  bool m_preparedValid = false;
  CMatrix2D m_preparedMatrix;
  std::int32_t m_preparedTargetWidth = 0;
  std::int32_t m_preparedTargetHeight = 0;
  // True when the prepared picture lies wholly inside the render target, so that a whole-pixel
  // move of the layer can move the picture instead of making it again.
  bool m_preparedUnclipped = false;

  // What the last draw was made for, and whether it differed from the draw before it.
  CMatrix2D m_drawnMatrix;
  bool m_drawnValid = false;
  std::int32_t m_drawnTargetWidth = 0;
  std::int32_t m_drawnTargetHeight = 0;
  bool m_changedLastDraw = false;
};

// Makes CLayer objects for a renderer (installed into the software renderer); layers of a
// CGdiRenderer share the rows of large drawings with its workers.
LayerFactory softwareLayerFactory(IGraphicsRenderer* renderer);

}  // namespace velmora
