// IDisplayObject and CDisplayObject: the properties every drawable thing of the layer tree has
// (position, opacity, anchor, rotation, scale, mirroring, visibility, clip, blend mode) and the
// way they turn into a world matrix and a draw or input call.
//
// Setters mark change bits only when a value really changes; drawing clears them. The bits let
// a layer keep its world matrix and its prepared (resampled) image from frame to frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/matrix.h"
#include "graphics/rect.h"

namespace velmora {

// Change bits of a display object.
constexpr std::uint32_t kChangeMatrix = 1u;    // the local matrix must be rebuilt
constexpr std::uint32_t kChangeLinear = 2u;    // scale, rotation, mirroring, clip or image
constexpr std::uint32_t kChangeColorKey = 4u;  // the transparent-colour key must be re-applied
constexpr std::uint32_t kChangeInitial = kChangeMatrix | kChangeLinear;

// 100 % in the 16.16 fixed point of xscale and yscale.
constexpr std::int32_t kScaleOne = 65536;

// An axis-aligned box in pixels, both ends inclusive: the pixels a drawn object covers.
struct SBounds {
  float minX = 0.0f;
  float minY = 0.0f;
  float maxX = 0.0f;
  float maxY = 0.0f;
};

class IDisplayObject {
 public:
  virtual ~IDisplayObject() = default;
  virtual std::int32_t getLeft() const = 0;
  virtual std::int32_t getTop() const = 0;
  // Inclusive right and bottom edges of an image layer; 0 for everything else.
  virtual std::int32_t getRight() const = 0;
  virtual std::int32_t getBottom() const = 0;
  // A new object of the same class; with copyValues every property is copied.
  virtual std::shared_ptr<IDisplayObject> clone(bool copyValues) const = 0;
  virtual void inputPass(const CMatrix2D& matrix, float alpha) = 0;
  virtual void drawPass(const CMatrix2D& matrix, float alpha) = 0;
  virtual std::int32_t getAlpha() const = 0;
  virtual std::int32_t getAnchorX() const = 0;
  virtual std::int32_t getAnchorY() const = 0;
  virtual std::int32_t getXScale() const = 0;
  virtual std::int32_t getYScale() const = 0;
  virtual std::int32_t getRotate() const = 0;
  virtual bool getReverseX() const = 0;
  virtual bool getReverseY() const = 0;
  virtual CRect getClip() const = 0;
  virtual std::int32_t getLayerMode() const = 0;
  virtual bool getVisible() const = 0;
  virtual std::uint32_t getFlags() const = 0;
  virtual void setLeft(std::int32_t value) = 0;
  virtual void setTop(std::int32_t value) = 0;
  virtual void setAlpha(std::int32_t value) = 0;
  virtual void setAnchorX(std::int32_t value) = 0;
  virtual void setAnchorY(std::int32_t value) = 0;
  virtual void setXScale(std::int32_t value) = 0;
  virtual void setYScale(std::int32_t value) = 0;
  // Kept in -359..359: the value modulo 360 with its sign.
  virtual void setRotate(std::int32_t value) = 0;
  virtual void setReverseX(bool value) = 0;
  virtual void setReverseY(bool value) = 0;
  virtual void setClip(const CRect& value) = 0;
  virtual void setLayerMode(std::int32_t value) = 0;
  virtual void setVisible(bool value) = 0;
  // Appends the boxes this object covers when drawn with `matrix` as its parent matrix. With
  // `back`, a tree node collects its back version (the scene being edited).
  virtual void collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back) = 0;
};

class CDisplayObject : public virtual IDisplayObject {
 public:
  CDisplayObject() = default;
  CDisplayObject(const CDisplayObject&) = default;
  CDisplayObject& operator=(const CDisplayObject&) = default;
  ~CDisplayObject() override = default;

  // Post-multiplies the local transform onto `matrix`: position, anchor, rotation, scale,
  // mirroring, back from the anchor.
  virtual void applyLocalTransform(CMatrix2D& matrix) const;
  // Rebuilds what depends on the parent matrix and calls onInput or onDraw (see the .cpp for
  // the steps). Objects scaled to nothing are neither drawn nor hit-tested. The input pass and
  // the draw pass each keep their own parent and world matrix: a group with intermediate
  // rendering hands its children its world matrix for input but an offset into its picture for
  // drawing, and one shared cache would see a new parent matrix in every pass.
  virtual void render(const CMatrix2D& parentMatrix, float parentAlpha, bool drawPass);
  // world = parent matrix x local transform.
  virtual void updateWorldMatrix();
  virtual void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags);
  virtual void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags);

  // IDisplayObject.
  std::int32_t getLeft() const override { return m_left; }
  std::int32_t getTop() const override { return m_top; }
  std::int32_t getRight() const override { return 0; }
  std::int32_t getBottom() const override { return 0; }
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void inputPass(const CMatrix2D& matrix, float alpha) override { render(matrix, alpha, false); }
  void drawPass(const CMatrix2D& matrix, float alpha) override { render(matrix, alpha, true); }
  std::int32_t getAlpha() const override { return m_alpha; }
  std::int32_t getAnchorX() const override { return m_anchorX; }
  std::int32_t getAnchorY() const override { return m_anchorY; }
  std::int32_t getXScale() const override { return m_xScale; }
  std::int32_t getYScale() const override { return m_yScale; }
  std::int32_t getRotate() const override { return m_rotate; }
  bool getReverseX() const override { return m_reverseX; }
  bool getReverseY() const override { return m_reverseY; }
  CRect getClip() const override { return m_clip; }
  std::int32_t getLayerMode() const override { return m_layerMode; }
  bool getVisible() const override { return m_visible; }
  std::uint32_t getFlags() const override { return m_flags; }
  void setLeft(std::int32_t value) override;
  void setTop(std::int32_t value) override;
  void setAlpha(std::int32_t value) override { m_alpha = value; }
  void setAnchorX(std::int32_t value) override;
  void setAnchorY(std::int32_t value) override;
  void setXScale(std::int32_t value) override;
  void setYScale(std::int32_t value) override;
  void setRotate(std::int32_t value) override;
  void setReverseX(bool value) override;
  void setReverseY(bool value) override;
  void setClip(const CRect& value) override;
  void setLayerMode(std::int32_t value) override;
  void setVisible(bool value) override { m_visible = value; }
  // A plain display object covers nothing.
  void collectBounds(std::vector<SBounds>&, const CMatrix2D&, bool) override {}

  // The draw pass's matrices.
  const CMatrix2D& getWorldMatrix() const { return m_worldMatrix; }
  const CMatrix2D& getParentMatrix() const { return m_parentMatrix; }
  // The input pass's world matrix.
  const CMatrix2D& getInputWorldMatrix() const { return m_inputWorldMatrix; }
  // True when the object is scaled to nothing (a raw scale below 1) and so never drawn.
  bool isCollapsed() const { return m_xScale < 1 || m_yScale < 1; }
  void markChanged(std::uint32_t bits) {
    m_flags |= bits;
    if (bits & kChangeMatrix) m_inputMatrixStale = true;
  }
  void clearChanged(std::uint32_t bits) { m_flags &= ~bits; }

 protected:
  // Copies every property and the change state of `other` (what clone(true) does).
  void copyPropertiesFrom(const CDisplayObject& other) { *this = other; }

  std::int32_t m_left = 0;
  std::int32_t m_top = 0;
  std::int32_t m_alpha = 255;
  std::int32_t m_anchorX = 0;
  std::int32_t m_anchorY = 0;
  std::int32_t m_xScale = kScaleOne;
  std::int32_t m_yScale = kScaleOne;
  std::int32_t m_rotate = 0;
  bool m_reverseX = false;
  bool m_reverseY = false;
  CRect m_clip;
  std::int32_t m_layerMode = 0;
  bool m_visible = true;
  std::uint32_t m_flags = kChangeInitial;
  CMatrix2D m_worldMatrix;
  CMatrix2D m_parentMatrix;
  // The input pass's cache. Its staleness is kept apart from the change bits, which belong to
  // drawing (a group's picture is redrawn when bits below it are set).
  CMatrix2D m_inputWorldMatrix;
  CMatrix2D m_inputParentMatrix;
  bool m_inputMatrixStale = true;
};

}  // namespace velmora
