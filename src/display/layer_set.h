// CLayerSet: a node of the layer tree. A node is a group (children and a transform that
// applies to all of them), an object node (one display object such as an animation) or an
// image node (one image layer).
//
// Every node keeps two versions of its state: the front, which the screen shows, and the back,
// which scripts edit. The first edit after a commit copies the front into the back (the display
// object is cloned; the child map is copied, sharing the child nodes); commit makes the back the
// new front, recursively. Children are kept in a map ordered by the bytes of their names and
// drawn in that order, so the first name is at the bottom.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/display_object.h"
#include "display/layer.h"
#include "graphics/renderer.h"

namespace velmora {

class CLayerSet : public ILayer, public virtual IDisplayObject {
 public:
  enum EKind : std::int32_t {
    kGroup = 0,
    kObject = 1,
    kImage = 2,
  };
  // Name -> node. std::string compares its bytes as unsigned char, which is the byte order the
  // children are drawn in.
  using ChildMap = std::map<std::string, std::shared_ptr<CLayerSet>>;

  // The most names a path may have. The tree is walked recursively (lookups, inserts, commits,
  // drawing, bounds, destruction), so its depth is bounded here: a longer path is found nowhere
  // and inserts nothing, like a path through an image node.
  static constexpr std::size_t kMaxPathDepth = 256;
  static bool isPathTooDeep(const std::string& path);

  // The display object of a group: its world matrix and alpha go to the group's children. The
  // group binds itself before every pass, so a holder shared by a cloned node always draws the
  // node that is drawing it.
  class CPropertyHolder : public CDisplayObject {
   public:
    std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
    void onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
    void onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t flags) override;
    void bind(CLayerSet* group) { m_group = group; }

   private:
    CLayerSet* m_group = nullptr;
  };

  // A group gets a new property holder; an object node shows `object`; an image node shows
  // `image` (which must also be a CDisplayObject, as every CLayer is).
  CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer, EKind kind,
            std::shared_ptr<CDisplayObject> object = nullptr);
  ~CLayerSet() override = default;
  CLayerSet(const CLayerSet&) = delete;
  CLayerSet& operator=(const CLayerSet&) = delete;

  // ILayer: an image node forwards to its image layer (setters to the front and, when it is a
  // different one, the back layer); other kinds answer null or 0 and ignore setters.
  SurfacePtr getSurface() const override;
  SurfacePtr getMask() const override;
  std::uint32_t getColorKey() const override;
  std::int32_t getClickableThreshold() const override;
  bool getDraggable() const override;
  CScriptBlock getEventHandler(std::int32_t kind) const override;
  bool isEventEnabled(std::int32_t kind) const override;
  void setSurface(const SurfacePtr& surface) override;
  void setMask(const SurfacePtr& mask) override;
  void setColorKey(std::uint32_t color) override;
  void setClickableThreshold(std::int32_t threshold) override;
  void setDraggable(bool draggable) override;
  void setEventHandler(std::int32_t kind, const CScriptBlock& handler, bool penetration) override;
  void setEventEnabled(std::int32_t kind, bool enabled) override;
  // Starts the drag on the front image layer, the one the input pass tests.
  void updateDrag() override;

  // Where the input pass of this node and everything below it reads the mouse and posts
  // handlers; the renderer host sets it on the root and each node hands it down as the pass
  // reaches its children and its image layer.
  void setLayerInput(ILayerInput* input) { m_layerInput = input; }
  ILayerInput* layerInput() const { return m_layerInput; }

  // IDisplayObject: getters read the front object; setters write the front and, when it is a
  // different object, the back (so tweens show at once).
  std::int32_t getLeft() const override { return front().getLeft(); }
  std::int32_t getTop() const override { return front().getTop(); }
  std::int32_t getRight() const override { return front().getRight(); }
  std::int32_t getBottom() const override { return front().getBottom(); }
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  void inputPass(const CMatrix2D& matrix, float alpha) override;
  void drawPass(const CMatrix2D& matrix, float alpha) override;
  std::int32_t getAlpha() const override { return front().getAlpha(); }
  std::int32_t getAnchorX() const override { return front().getAnchorX(); }
  std::int32_t getAnchorY() const override { return front().getAnchorY(); }
  std::int32_t getXScale() const override { return front().getXScale(); }
  std::int32_t getYScale() const override { return front().getYScale(); }
  std::int32_t getRotate() const override { return front().getRotate(); }
  bool getReverseX() const override { return front().getReverseX(); }
  bool getReverseY() const override { return front().getReverseY(); }
  CRect getClip() const override { return front().getClip(); }
  std::int32_t getLayerMode() const override { return front().getLayerMode(); }
  bool getVisible() const override { return front().getVisible(); }
  std::uint32_t getFlags() const override { return front().getFlags(); }
  void setLeft(std::int32_t value) override;
  void setTop(std::int32_t value) override;
  void setAlpha(std::int32_t value) override;
  void setAnchorX(std::int32_t value) override;
  void setAnchorY(std::int32_t value) override;
  void setXScale(std::int32_t value) override;
  void setYScale(std::int32_t value) override;
  void setRotate(std::int32_t value) override;
  void setReverseX(bool value) override;
  void setReverseY(bool value) override;
  void setClip(const CRect& value) override;
  void setLayerMode(std::int32_t value) override;
  void setVisible(bool value) override;
  void collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back) override;

  // Input-tests and draws the back version (transitions draw the scene being edited).
  virtual void inputBack(const CMatrix2D& matrix, float alpha);
  virtual void drawBack(const CMatrix2D& matrix, float alpha);
  virtual EKind getKind() const { return m_kind; }
  // The node at a dotted path below this one, or null (also for a path deeper than
  // kMaxPathDepth); reads the front child maps, or the back ones while the back version is
  // being drawn.
  virtual std::shared_ptr<CLayerSet> find(const std::string& path) const;
  // The same through the back child maps: the scene scripts edit.
  virtual std::shared_ptr<CLayerSet> findBack(const std::string& path) const;
  virtual const ChildMap& getFrontChildren() const { return m_children[m_frontChildren]; }
  virtual const ChildMap& getBackChildren() const { return m_children[m_backChildren]; }
  virtual std::shared_ptr<CDisplayObject> getFrontObject() const {
    return m_objects[m_frontObject];
  }
  virtual std::shared_ptr<CDisplayObject> getBackObject() const { return m_objects[m_backObject]; }
  // The back display object, cloned from the front on the first edit after a commit.
  virtual std::shared_ptr<CDisplayObject> getWritableObject();
  // The image layers of an image node (null for other kinds).
  std::shared_ptr<CLayer> getFrontImage() const { return m_images[m_frontObject]; }
  std::shared_ptr<CLayer> getBackImage() const { return m_images[m_backObject]; }
  // Sets (node non-null) or erases (null) the node at a dotted path in the back child maps,
  // creating missing groups on the way; a path through a node that is not a group, or deeper
  // than kMaxPathDepth, does nothing.
  virtual void insert(const std::string& path, const std::shared_ptr<CLayerSet>& node);
  // Groups only: draw the children into one surface first, then that surface with the group's
  // alpha, so that a group fades as one picture.
  virtual void setIntermediateRender(bool on);
  bool intermediateRender() const { return m_intermediate != nullptr; }
  const std::shared_ptr<CLayer>& intermediateLayer() const { return m_intermediate; }
  virtual void collectBackBounds(std::vector<SBounds>& list, const CMatrix2D& matrix);
  // Makes the back the front, for this node and every node of its back child map.
  virtual void commit();
  virtual void inputChildren(const CMatrix2D& matrix, float alpha);
  virtual void drawChildren(const CMatrix2D& matrix, float alpha);
  // Before a change of the child map: the back map becomes a copy of the front one unless it
  // already is a separate map.
  virtual void copyChildren();
  virtual void collectChildBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back);

  bool drawingBack() const { return m_drawingBack; }
  const std::shared_ptr<IGraphicsRenderer>& renderer() const { return m_renderer; }

 protected:
  // A new empty group of this node's class (default properties), made when an insert passes
  // through a name that does not exist yet.
  virtual std::shared_ptr<CLayerSet> newGroup() const;
  // Copies every member of `other` (what a clone with values does): the same shared objects,
  // child nodes, indexes and intermediate layer.
  void copyMembersFrom(const CLayerSet& other);

  const CDisplayObject& front() const { return *m_objects[m_frontObject]; }
  // The object and child map the current pass uses: the back ones while drawing the back.
  const std::shared_ptr<CDisplayObject>& passObject() const;
  const ChildMap& passChildren() const;
  // Runs one pass (input or draw) over the object of the current version.
  void runPass(const CMatrix2D& matrix, float alpha, bool draw);
  // Calls `apply` on the front object and, when it is a different one, the back object.
  template <typename Apply>
  void setOnBoth(Apply apply);
  template <typename Apply>
  void setOnBothImages(Apply apply);
  // True when anything below this group has change bits set (this group's own are not tested).
  bool subtreeChanged(const ChildMap& children) const;
  void drawIntermediate(const CMatrix2D& matrix, float alpha);

  std::shared_ptr<IGraphicsRenderer> m_renderer;
  EKind m_kind;
  std::shared_ptr<CDisplayObject> m_objects[2];
  std::shared_ptr<CLayer> m_images[2];
  int m_frontObject = 0;
  int m_backObject = 0;
  ChildMap m_children[2];
  int m_frontChildren = 0;
  int m_backChildren = 0;
  std::shared_ptr<CLayer> m_intermediate;
  // Which version the intermediate surface shows: front and back share the one surface, so a
  // switch between them draws it again.
  bool m_intermediateShowsBack = false;
  bool m_drawingBack = false;
  ILayerInput* m_layerInput = nullptr;
};

}  // namespace velmora
