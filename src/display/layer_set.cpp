/*
 * Implements CLayerSet, a node of the layer tree that keeps two versions of its display object and
 * of its child map, in two-slot arrays chosen by front and back indices. Edits reach the back
 * version: getWritableObject clones the front object on the first write, and insert copies the
 * child map before changing it. commit then walks the back children, frees front slots that differ
 * and makes the back the front. Input and draw passes run over the front version, or over the back
 * one while inputBack or drawBack hold m_drawingBack. A group passes through a CPropertyHolder
 * bound to it, and may render its children into an intermediate CLayer that is redrawn only when
 * something below it changed.
 */
#include "display/layer_set.h"

#include <algorithm>
#include <cmath>

#include "graphics/composite.h"

namespace velmora {

namespace {

// Splits "a.b.c" into "a" and "b.c"; rest is empty and hasRest false without a dot.
void splitPath(const std::string& path, std::string& first, std::string& rest, bool& hasRest) {
  // "a.b.c" gives "a" and "b.c"; "a." gives "a" and an empty rest with hasRest true.
  const std::size_t dot = path.find('.');
  hasRest = dot != std::string::npos;
  first = hasRest ? path.substr(0, dot) : path;
  rest = hasRest ? path.substr(dot + 1) : std::string();
}

// Only the first segment is looked up in `children`. Any further segment needs a group child,
// which resolves it through its back children (findBack) or through its pass children (find); a
// non-group in the middle of the path gives null.
std::shared_ptr<CLayerSet> findIn(const CLayerSet::ChildMap& children, const std::string& path,
                                  bool back) {
  std::string first, rest;
  bool hasRest;
  splitPath(path, first, rest, hasRest);
  auto found = children.find(first);
  if (found == children.end()) return nullptr;
  if (!hasRest) return found->second;
  const CLayerSet& child = *found->second;
  if (child.getKind() != CLayerSet::kGroup) return nullptr;
  return back ? child.findBack(rest) : child.find(rest);
}

// The largest intermediate surface side, as for every surface.
bool isDrawableSize(double width, double height) {
  // The caller floors the sizes first, so a side below 1 pixel or above kMaxSurfaceSide is
  // refused.
  return width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

}  // namespace

// --- Property holder -------------------------------------------------------------------------

std::shared_ptr<IDisplayObject> CLayerSet::CPropertyHolder::clone(bool copyValues) const {
  // Without copyValues the copy starts from default values.
  auto copy = std::make_shared<CPropertyHolder>();
  if (copyValues) *copy = *this;
  return copy;
}

// The holder handles no input itself; it hands the pass to the children of the group runPass bound
// it to, and does nothing while unbound.
void CLayerSet::CPropertyHolder::onInput(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  if (m_group) m_group->inputChildren(worldMatrix, alpha);
}

void CLayerSet::CPropertyHolder::onDraw(const CMatrix2D& worldMatrix, float alpha, std::uint32_t) {
  if (m_group) m_group->drawChildren(worldMatrix, alpha);
}

// --- Construction ----------------------------------------------------------------------------

CLayerSet::CLayerSet(std::shared_ptr<IGraphicsRenderer> renderer, EKind kind,
                     std::shared_ptr<CDisplayObject> object)
    : m_renderer(std::move(renderer)), m_kind(kind) {
  // A group, or any kind given no object, gets a property holder in slot 0 and is stored as a
  // group. For an image, m_images keeps the same object as a CLayer, which is null when the object
  // is not one.
  if (kind == kGroup || !object) {
    m_objects[0] = std::make_shared<CPropertyHolder>();
    if (kind != kGroup) m_kind = kGroup;
    return;
  }
  m_objects[0] = object;
  if (kind == kImage) m_images[0] = std::dynamic_pointer_cast<CLayer>(object);
}

std::shared_ptr<IDisplayObject> CLayerSet::clone(bool copyValues) const {
  // The clone is built as a group and then, with copyValues, takes the kind, objects and children
  // of this node.
  auto copy = std::make_shared<CLayerSet>(m_renderer, kGroup);
  if (copyValues) copy->copyMembersFrom(*this);
  return copy;
}

// The copy shares the objects and child nodes with `other` through the shared pointers;
// m_drawingBack and m_intermediateShowsBack are not copied here.
void CLayerSet::copyMembersFrom(const CLayerSet& other) {
  m_renderer = other.m_renderer;
  m_kind = other.m_kind;
  for (int i = 0; i < 2; ++i) {
    m_objects[i] = other.m_objects[i];
    m_images[i] = other.m_images[i];
    m_children[i] = other.m_children[i];
  }
  m_frontObject = other.m_frontObject;
  m_backObject = other.m_backObject;
  m_frontChildren = other.m_frontChildren;
  m_backChildren = other.m_backChildren;
  m_intermediate = other.m_intermediate;
}

std::shared_ptr<CLayerSet> CLayerSet::newGroup() const {
  return std::make_shared<CLayerSet>(m_renderer, kGroup);
}

// --- ILayer ----------------------------------------------------------------------------------

SurfacePtr CLayerSet::getSurface() const {
  // The getters read the front image only; a non-image node or a missing image gives null, 0,
  // false or an empty block.
  return m_kind == kImage && getFrontImage() ? getFrontImage()->getSurface() : nullptr;
}

SurfacePtr CLayerSet::getMask() const {
  return m_kind == kImage && getFrontImage() ? getFrontImage()->getMask() : nullptr;
}

std::uint32_t CLayerSet::getColorKey() const {
  return m_kind == kImage && getFrontImage() ? getFrontImage()->getColorKey() : 0;
}

std::int32_t CLayerSet::getClickableThreshold() const {
  return m_kind == kImage && getFrontImage() ? getFrontImage()->getClickableThreshold() : 0;
}

bool CLayerSet::getDraggable() const {
  return m_kind == kImage && getFrontImage() && getFrontImage()->getDraggable();
}

CScriptBlock CLayerSet::getEventHandler(std::int32_t kind) const {
  return m_kind == kImage && getFrontImage() ? getFrontImage()->getEventHandler(kind)
                                             : CScriptBlock();
}

bool CLayerSet::isEventEnabled(std::int32_t kind) const {
  return m_kind == kImage && getFrontImage() && getFrontImage()->isEventEnabled(kind);
}

template <typename Apply>
void CLayerSet::setOnBothImages(Apply apply) {
  // Only image nodes take these. When front and back are the same layer (no write since the last
  // commit), the setter runs once.
  if (m_kind != kImage) return;
  const std::shared_ptr<CLayer>& front = m_images[m_frontObject];
  const std::shared_ptr<CLayer>& back = m_images[m_backObject];
  if (front) apply(*front);
  if (back && back != front) apply(*back);
}

void CLayerSet::setSurface(const SurfacePtr& surface) {
  setOnBothImages([&](CLayer& layer) { layer.setSurface(surface); });
}

void CLayerSet::setMask(const SurfacePtr& mask) {
  setOnBothImages([&](CLayer& layer) { layer.setMask(mask); });
}

void CLayerSet::setColorKey(std::uint32_t color) {
  setOnBothImages([&](CLayer& layer) { layer.setColorKey(color); });
}

void CLayerSet::setClickableThreshold(std::int32_t threshold) {
  setOnBothImages([&](CLayer& layer) { layer.setClickableThreshold(threshold); });
}

void CLayerSet::setDraggable(bool draggable) {
  setOnBothImages([&](CLayer& layer) { layer.setDraggable(draggable); });
}

void CLayerSet::setEventHandler(std::int32_t kind, const CScriptBlock& handler) {
  setOnBothImages([&](CLayer& layer) { layer.setEventHandler(kind, handler); });
}

void CLayerSet::setEventEnabled(std::int32_t kind, bool enabled) {
  setOnBothImages([&](CLayer& layer) { layer.setEventEnabled(kind, enabled); });
}

void CLayerSet::updateDrag() {
  setOnBothImages([&](CLayer& layer) { layer.updateDrag(); });
}

// --- IDisplayObject --------------------------------------------------------------------------

template <typename Apply>
void CLayerSet::setOnBoth(Apply apply) {
  // Each setter reaches both versions, so a change shows at once and survives the next commit; a
  // shared object gets it once.
  const std::shared_ptr<CDisplayObject>& front = m_objects[m_frontObject];
  const std::shared_ptr<CDisplayObject>& back = m_objects[m_backObject];
  apply(*front);
  if (back && back != front) apply(*back);
}

void CLayerSet::setLeft(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setLeft(value); });
}
void CLayerSet::setTop(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setTop(value); });
}
void CLayerSet::setAlpha(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setAlpha(value); });
}
void CLayerSet::setAnchorX(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setAnchorX(value); });
}
void CLayerSet::setAnchorY(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setAnchorY(value); });
}
void CLayerSet::setXScale(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setXScale(value); });
}
void CLayerSet::setYScale(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setYScale(value); });
}
void CLayerSet::setRotate(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setRotate(value); });
}
void CLayerSet::setReverseX(bool value) {
  setOnBoth([&](CDisplayObject& o) { o.setReverseX(value); });
}
void CLayerSet::setReverseY(bool value) {
  setOnBoth([&](CDisplayObject& o) { o.setReverseY(value); });
}
void CLayerSet::setClip(const CRect& value) {
  setOnBoth([&](CDisplayObject& o) { o.setClip(value); });
}
void CLayerSet::setLayerMode(std::int32_t value) {
  setOnBoth([&](CDisplayObject& o) { o.setLayerMode(value); });
}
void CLayerSet::setVisible(bool value) {
  setOnBoth([&](CDisplayObject& o) { o.setVisible(value); });
}

// The object and child map that a pass uses follow m_drawingBack: back while inputBack or drawBack
// runs, front otherwise.
const std::shared_ptr<CDisplayObject>& CLayerSet::passObject() const {
  return m_objects[m_drawingBack ? m_backObject : m_frontObject];
}

const CLayerSet::ChildMap& CLayerSet::passChildren() const {
  return m_children[m_drawingBack ? m_backChildren : m_frontChildren];
}

// The local shared pointer keeps the object alive for the whole pass, even if a handler run by the
// pass replaces it in m_objects. The holder is bound each pass so that its onInput and onDraw
// reach this node's children.
void CLayerSet::runPass(const CMatrix2D& matrix, float alpha, bool draw) {
  const std::shared_ptr<CDisplayObject> object = passObject();
  if (!object) return;
  if (m_kind == kGroup) {
    if (auto* holder = dynamic_cast<CPropertyHolder*>(object.get())) holder->bind(this);
  }
  // Through the passes rather than render itself: an object that does work around its pass (a
  // text layer lays its text out first and updates its links after drawing) gets to do it.
  if (draw)
    object->drawPass(matrix, alpha);
  else
    object->inputPass(matrix, alpha);
}

void CLayerSet::inputPass(const CMatrix2D& matrix, float alpha) {
  runPass(matrix, alpha, false);
}

void CLayerSet::drawPass(const CMatrix2D& matrix, float alpha) {
  runPass(matrix, alpha, true);
}

// The previous flag is restored afterwards, so nested back passes leave their callers' setting
// unchanged.
void CLayerSet::inputBack(const CMatrix2D& matrix, float alpha) {
  const bool was = m_drawingBack;
  m_drawingBack = true;
  runPass(matrix, alpha, false);
  m_drawingBack = was;
}

void CLayerSet::drawBack(const CMatrix2D& matrix, float alpha) {
  const bool was = m_drawingBack;
  m_drawingBack = true;
  runPass(matrix, alpha, true);
  m_drawingBack = was;
}

// `back` picks the version here, not m_drawingBack. A non-group hands the bounds to its object. A
// hidden or collapsed group adds nothing; otherwise the group applies its own transform and
// collects its children.
void CLayerSet::collectBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back) {
  const std::shared_ptr<CDisplayObject>& object = m_objects[back ? m_backObject : m_frontObject];
  if (!object) return;
  if (m_kind != kGroup) {
    object->collectBounds(list, matrix, back);
    return;
  }
  if (!object->getVisible() || object->isCollapsed()) return;
  CMatrix2D world = matrix;
  object->applyLocalTransform(world);
  collectChildBounds(list, world, back);
}

void CLayerSet::collectBackBounds(std::vector<SBounds>& list, const CMatrix2D& matrix) {
  collectBounds(list, matrix, true);
}

void CLayerSet::collectChildBounds(std::vector<SBounds>& list, const CMatrix2D& matrix, bool back) {
  for (const auto& [name, child] : m_children[back ? m_backChildren : m_frontChildren])
    child->collectBounds(list, matrix, back);
}

// --- Paths -----------------------------------------------------------------------------------

bool CLayerSet::isPathTooDeep(const std::string& path) {
  // A path of n segments has n - 1 dots; it is refused once the dots reach kMaxPathDepth.
  return static_cast<std::size_t>(std::count(path.begin(), path.end(), '.')) >= kMaxPathDepth;
}

std::shared_ptr<CLayerSet> CLayerSet::find(const std::string& path) const {
  if (isPathTooDeep(path)) return nullptr;
  return findIn(passChildren(), path, m_drawingBack);
}

std::shared_ptr<CLayerSet> CLayerSet::findBack(const std::string& path) const {
  if (isPathTooDeep(path)) return nullptr;
  return findIn(getBackChildren(), path, true);
}

// Copy-on-write of the child map: only when front and back share a slot. With both at 0, back
// becomes 1 and slot 1 gets a copy of the map (the child nodes themselves are shared), so later
// edits leave the front map untouched.
void CLayerSet::copyChildren() {
  if (m_frontChildren != m_backChildren) return;
  m_backChildren = 1 - m_frontChildren;
  m_children[m_backChildren] = m_children[m_frontChildren];
}

// A null node removes the last segment. A missing intermediate group is created only when adding,
// so removing a path that does not exist changes nothing. An intermediate segment naming a
// non-group abandons the insert.
void CLayerSet::insert(const std::string& path, const std::shared_ptr<CLayerSet>& node) {
  if (isPathTooDeep(path)) return;
  std::string first, rest;
  bool hasRest;
  splitPath(path, first, rest, hasRest);
  if (!hasRest) {
    copyChildren();
    if (node)
      m_children[m_backChildren][first] = node;
    else
      m_children[m_backChildren].erase(first);
    return;
  }
  const ChildMap& back = getBackChildren();
  auto found = back.find(first);
  std::shared_ptr<CLayerSet> child;
  if (found != back.end()) {
    if (found->second->getKind() != kGroup) return;
    child = found->second;
  } else {
    if (!node) return;
    child = newGroup();
    copyChildren();
    m_children[m_backChildren][first] = child;
  }
  // The child is changed in place rather than copied; it keeps its own two versions and copies its
  // own map before the change.
  child->insert(rest, node);
}

// --- Versions --------------------------------------------------------------------------------

std::shared_ptr<CDisplayObject> CLayerSet::getWritableObject() {
  // After a commit, front and back share one object, so the first write clones the front (with
  // values) into the other slot. Later calls return that same back object until the next commit.
  if (m_frontObject == m_backObject) {
    const int back = 1 - m_frontObject;
    std::shared_ptr<IDisplayObject> copy = m_objects[m_frontObject]->clone(true);
    m_objects[back] = std::dynamic_pointer_cast<CDisplayObject>(copy);
    m_images[back] = m_kind == kImage ? std::dynamic_pointer_cast<CLayer>(copy) : nullptr;
    m_backObject = back;
  }
  return m_objects[m_backObject];
}

// Children are committed first, taken from the back map, so newly added children are committed
// too. A child only in the front map is not committed; it is dropped when the front map is
// cleared. Afterwards front and back are the same slot again.
void CLayerSet::commit() {
  for (const auto& [name, child] : getBackChildren()) child->commit();
  if (m_frontObject != m_backObject) {
    m_objects[m_frontObject].reset();
    m_images[m_frontObject].reset();
  }
  if (m_frontChildren != m_backChildren) m_children[m_frontChildren].clear();
  m_frontObject = m_backObject;
  m_frontChildren = m_backChildren;
}

// --- Children --------------------------------------------------------------------------------

void CLayerSet::inputChildren(const CMatrix2D& matrix, float alpha) {
  // The topmost child is tested first: reverse name order. Input may fire event handlers, so
  // the walk runs over a copy of the map (the nodes are shared, not copied).
  const ChildMap children = passChildren();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    // In a back pass the children run their back versions too, so the whole subtree is tested in
    // one version.
    if (m_drawingBack)
      it->second->inputBack(matrix, alpha);
    else
      it->second->inputPass(matrix, alpha);
  }
}

void CLayerSet::drawChildren(const CMatrix2D& matrix, float alpha) {
  // With an intermediate layer, the children are drawn onto its surface, and that surface is
  // blitted instead of the children being drawn directly.
  if (m_intermediate) {
    drawIntermediate(matrix, alpha);
    return;
  }
  // Drawing runs no script, so the map cannot change while it is walked.
  for (const auto& [name, child] : passChildren()) {
    if (m_drawingBack)
      child->drawBack(matrix, alpha);
    else
      child->drawPass(matrix, alpha);
  }
}

// Only groups take this. Turning it off drops the layer and its picture. Turning it on makes the
// layer once; it stays null without a renderer, or when createLayer gives something that is not a
// CLayer.
void CLayerSet::setIntermediateRender(bool on) {
  if (m_kind != kGroup) return;
  if (!on) {
    m_intermediate.reset();
    return;
  }
  if (m_intermediate || !m_renderer) return;
  m_intermediate = std::dynamic_pointer_cast<CLayer>(m_renderer->createLayer());
}

// Checks the version being drawn through the whole subtree: any object with change flags set, at
// any depth below a group, counts as a change.
bool CLayerSet::subtreeChanged(const ChildMap& children) const {
  for (const auto& [name, child] : children) {
    const CLayerSet& node = *child;
    const std::shared_ptr<CDisplayObject>& object =
        node.m_objects[m_drawingBack ? node.m_backObject : node.m_frontObject];
    if (object && object->getFlags() != 0) return true;
    if (node.m_kind == kGroup &&
        subtreeChanged(node.m_children[m_drawingBack ? node.m_backChildren : node.m_frontChildren]))
      return true;
  }
  return false;
}

// Redraws when there is no picture yet, when the picture shows the other version, or when
// something below changed; otherwise only the intermediate layer is drawn again.
void CLayerSet::drawIntermediate(const CMatrix2D& matrix, float alpha) {
  const ChildMap& children = passChildren();
  SurfacePtr surface = m_intermediate->getSurface();
  const bool redraw =
      !surface || m_intermediateShowsBack != m_drawingBack || subtreeChanged(children);
  if (redraw) {
    m_intermediateShowsBack = m_drawingBack;
    std::vector<SBounds> bounds;
    // With the identity matrix the bounds are in the group's own space. The picture is made before
    // the group's world matrix, which applies when the layer is drawn.
    collectChildBounds(bounds, CMatrix2D(), m_drawingBack);
    // Children without any bounds (none, all hidden or empty) give no picture: the group is
    // skipped rather than asking for a surface of zero or negative size.
    if (bounds.empty()) {
      m_intermediate->setSurface(nullptr);
      return;
    }
    // The bounds are merged into one box that covers every child.
    SBounds all = bounds.front();
    for (const SBounds& b : bounds) {
      all.minX = std::min(all.minX, b.minX);
      all.minY = std::min(all.minY, b.minY);
      all.maxX = std::max(all.maxX, b.maxX);
      all.maxY = std::max(all.maxY, b.maxY);
    }
    // The edges are inclusive: with minX 10.2 and maxX 49.7, the width is floor(40.5) = 40.
    const double width = std::floor(static_cast<double>(all.maxX) - all.minX + 1);
    const double height = std::floor(static_cast<double>(all.maxY) - all.minY + 1);
    if (!isDrawableSize(width, height)) {
      m_intermediate->setSurface(nullptr);
      return;
    }
    const auto w = static_cast<std::int32_t>(width);
    const auto h = static_cast<std::int32_t>(height);
    // The surface is reused only when it has the same size and is Argb32. A non-zero result from
    // create is treated as failure and leaves the group without a picture.
    if (!surface || surface->getWidth() != w || surface->getHeight() != h ||
        surface->getFormat() != Argb32) {
      surface = m_renderer->createSurface();
      if (!surface || surface->create(w, h, Argb32, 0)) {
        m_intermediate->setSurface(nullptr);
        return;
      }
      m_intermediate->setSurface(surface);
    } else {
      // The same surface is drawn again: its picture changed, so the layer's prepared copy
      // must be made again too.
      m_intermediate->setSurface(surface);
    }
    // Each redraw starts from a transparent surface, so nothing of the last picture (or of the
    // undefined contents of a new surface) shows through.
    surface->lock();
    surface->clear();
    surface->unlock();
    // The caller's render target and option are saved and restored afterwards, so the drawing
    // outside the group goes on as before; option 1 holds only while the children are drawn.
    ISurface* previousTarget = m_renderer->getRenderTarget();
    const std::int32_t previousOption = m_renderer->getOption();
    m_renderer->setRenderTarget(surface.get());
    m_renderer->setOption(1);
    // Translating by the negated minimum puts the top-left corner of the bounds at (0, 0) of the
    // surface. The children are drawn with alpha 255, so the group's alpha is applied only once,
    // when the layer is drawn.
    CMatrix2D offset;
    offset.translate(-all.minX, -all.minY);
    for (const auto& [name, child] : children) {
      if (m_drawingBack)
        child->drawBack(offset, 255.0f);
      else
        child->drawPass(offset, 255.0f);
    }
    m_renderer->setRenderTarget(previousTarget);
    m_renderer->setOption(previousOption);
    // Rounded to the nearest pixel: 10.4 gives 10, 10.6 gives 11, -0.6 gives -1.
    m_intermediate->setLeft(static_cast<std::int32_t>(std::floor(all.minX + 0.5f)));
    m_intermediate->setTop(static_cast<std::int32_t>(std::floor(all.minY + 0.5f)));
  }
  // Each failure path above returns early or leaves the layer without a surface, so nothing is
  // drawn then.
  if (m_intermediate->getSurface()) m_intermediate->drawPass(matrix, alpha);
}

}  // namespace velmora
