// ILayer and CLayer: image layers. CLayer is the software renderer's image layer: a surface,
// optionally masked, drawn through its world matrix with one of the blend modes. It keeps the
// prepared (resampled) picture between frames and makes it again only when its change bits or a
// change of the parent matrix's linear part require it; a picture that changes draw after draw
// is drawn straight from the image instead (drawTransformedImage).
#pragma once

#include <cstdint>
#include <memory>

#include "display/display_object.h"
#include "display/layer_input.h"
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
  // `penetration` matters for click and rollover only: without it at most one handler of that
  // event runs per frame, the topmost layer's.
  virtual void setEventHandler(std::int32_t kind, const CScriptBlock& handler,
                               bool penetration) = 0;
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
  void setEventHandler(std::int32_t kind, const CScriptBlock& handler, bool penetration) override;
  void setEventEnabled(std::int32_t kind, bool enabled) override;
  // Starts a drag at the mouse position (a layer that is not draggable ignores it): runs the
  // drag-in handler and remembers the mouse position and the layer's left and top.
  void updateDrag() override;

  // ISize: the clip size when a clip is set, else the image size; 0 without an image.
  std::int32_t getWidth() const override;
  std::int32_t getHeight() const override;

  // IDisplayObject: an image layer's right and bottom are its inclusive edges.
  std::int32_t getRight() const override;
  std::int32_t getBottom() const override;
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void setClip(const CRect& value) override;
  // Showing a hidden layer that has a rollout handler first takes the hover state from a hit
  // test, so a layer that appears under the cursor fires no rollover but does fire its rollout
  // when the cursor leaves.
  void setVisible(bool value) override;
  void collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back) override;

  // CDisplayObject: the inverse world matrix is kept with the world matrix.
  void updateWorldMatrix() override;
  // The layer's part of the input pass: hit test, click, rollover, rollout and dragging. Layers
  // that are not draggable and have no enabled click, rollover or rollout handler skip it.
  void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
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
  bool hitTest(std::int32_t x, std::int32_t y) const;
  // The hit test of the input pass: the mouse position of the layer input, in logical screen
  // coordinates, against the world matrix of the last input pass. False without a layer input.
  bool hitTestMouse();
  // Makes the prepared picture for drawing with `matrix` onto the current render target when
  // `flags` (change bits), a new world matrix, or `force` ask for it.
  void prepare(const CMatrix2D& matrix, std::uint32_t flags, bool force);

  const CMatrix2D& getInverseWorldMatrix() const { return m_inverseWorld; }
  IGraphicsRenderer* getRenderer() const { return m_renderer; }

  // Where the input pass reads the mouse and posts handlers; set by the node that holds the
  // layer before each pass (null: the layer takes no input).
  void setLayerInput(ILayerInput* input) { m_input = input; }
  ILayerInput* layerInput() const { return m_input; }
  bool getEventPenetration(std::int32_t kind) const;
  bool isHovering() const { return m_hovering; }
  bool isDragging() const { return m_dragging; }

 private:
  // The shown part of the image: the clip intersected with the image, or the whole image.
  CRect shownRectangle() const;
  // Whether the point (x, y), mapped through `inverse` into image coordinates, lands on a
  // pixel of the shown part that is not more transparent than the clickable threshold.
  bool hitTestPoint(const CMatrix2D& inverse, float x, float y) const;
  // Posts the handler of `kind` when it is set and enabled.
  void fireEvent(std::int32_t kind);
  bool eventActive(std::int32_t kind) const;
  // Moves the dragged layer to follow the mouse and ends the drag once the button is up.
  void followDrag();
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
  bool m_penetration[kLayerEventCount] = {};
  CMatrix2D m_inverseWorld;

  // Input state: the hover flag and the drag (mouse position and layer position at its start;
  // the origin is (-1, -1) while no drag runs) belong to the object the input pass tests. A
  // flag says whether a drag runs, since the mouse may really be at (-1, -1).
  ILayerInput* m_input = nullptr;
  bool m_hovering = false;
  bool m_dragging = false;
  std::int32_t m_dragOriginX = -1;
  std::int32_t m_dragOriginY = -1;
  std::int32_t m_dragStartLeft = 0;
  std::int32_t m_dragStartTop = 0;
  // The inverse of the input pass's world matrix and the matrix it was made from.
  CMatrix2D m_inputInverse;
  CMatrix2D m_inputInverseOf;
  bool m_inputInverseValid = false;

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
