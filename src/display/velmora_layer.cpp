/*
 * Extends the layer set with what the script engine keeps for each node: ids of tweens held in the
 * shared tween registry, saved draggable flags, a video that advances on each draw pass, and a
 * single-version flag. Script tags change a node either through applyProperties, which writes only
 * the object getWritableObject picks, or through tweens whose ids the node collects. The surface
 * manager and registry pointers are passed on to every group made from a node and are used in the
 * destructor, so both must outlive every node.
 */
#include "display/velmora_layer.h"

#include <algorithm>
#include <set>

#include "base/number.h"
#include "display/animation_layer.h"
#include "display/tween_registry.h"
#include "tags/tag_parameters.h"

namespace velmora {

CVelmoraLayer::CVelmoraLayer(std::shared_ptr<IGraphicsRenderer> renderer, CSurfaceManager* surfaces,
                             CTweenRegistry* tweens, EKind kind,
                             std::shared_ptr<CDisplayObject> object)
    : CLayerSet(std::move(renderer), kind, std::move(object)),
      m_surfaces(surfaces),
      m_tweens(tweens) {}

// Tweens are stopped, not finished, so no completion action runs while the node is being torn
// down.
CVelmoraLayer::~CVelmoraLayer() {
  deleteTweens();
  if (!m_surfaces) return;
  // Front and back layers usually share their images; each image was acquired once for the
  // node, so each distinct one is released once.
  std::set<const ISurface*> released;
  // Each surface and mask is released only the first time its pointer is seen, so an image shared
  // by the front and back versions is given back once.
  const auto releaseImages = [&](const CLayer& image) {
    for (const SurfacePtr& surface : {image.getSurface(), image.getMask()}) {
      if (surface && released.insert(surface.get()).second) m_surfaces->release(surface);
    }
  };
  for (const auto& image : m_images)
    if (image) releaseImages(*image);
  // The frames of an animation, which its front and back versions share: each frame acquired
  // its own images, so each distinct frame gives them back once.
  std::set<const CDisplayObject*> frames;
  // Only animation objects own frames; other objects are skipped.
  for (const auto& object : m_objects) {
    const auto* animation = dynamic_cast<const CAnimationLayer*>(object.get());
    if (!animation) continue;
    for (const auto& [time, frame] : animation->getFrames()) {
      if (!frame || !frames.insert(frame.get()).second) continue;
      if (const auto* image = dynamic_cast<const CLayer*>(frame.get())) {
        for (const SurfacePtr& surface : {image->getSurface(), image->getMask()})
          if (surface) m_surfaces->release(surface);
      }
    }
  }
}

std::shared_ptr<CVelmoraLayer> CVelmoraLayer::makeGroup(std::shared_ptr<IGraphicsRenderer> renderer,
                                                        CSurfaceManager* surfaces,
                                                        CTweenRegistry* tweens) {
  return std::make_shared<CVelmoraLayer>(std::move(renderer), surfaces, tweens, kGroup);
}

std::shared_ptr<CVelmoraLayer> CVelmoraLayer::makeImageNode(
    std::shared_ptr<IGraphicsRenderer> renderer, CSurfaceManager* surfaces, CTweenRegistry* tweens,
    std::shared_ptr<CLayer> image) {
  return std::make_shared<CVelmoraLayer>(std::move(renderer), surfaces, tweens, kImage,
                                         std::move(image));
}

// The copy is always a group node with the same renderer, surface manager and registry. Copying
// m_tweenIds means both nodes name the same registry tweens, so stopping or finishing them from
// either node ends them for both.
std::shared_ptr<IDisplayObject> CVelmoraLayer::clone(bool copyValues) const {
  auto copy = std::make_shared<CVelmoraLayer>(m_renderer, m_surfaces, m_tweens, kGroup);
  if (copyValues) {
    copy->copyMembersFrom(*this);
    copy->m_singleVersion = m_singleVersion;
    copy->m_video = m_video;
    copy->m_tweenIds = m_tweenIds;
    copy->m_savedDraggable[0] = m_savedDraggable[0];
    copy->m_savedDraggable[1] = m_savedDraggable[1];
    copy->m_dragSuspended = m_dragSuspended;
  }
  return copy;
}

// The video is updated before the layer set draws, once on every draw pass.
void CVelmoraLayer::drawPass(const CMatrix2D& matrix, float alpha) {
  if (m_video) m_video->update();
  CLayerSet::drawPass(matrix, alpha);
}

std::shared_ptr<CLayerSet> CVelmoraLayer::newGroup() const {
  return makeGroup(m_renderer, m_surfaces, m_tweens);
}

// A single-version node keeps one object for both versions, so every edit goes straight to the
// front object.
std::shared_ptr<CDisplayObject> CVelmoraLayer::getWritableObject() {
  if (m_singleVersion) return m_objects[m_frontObject];
  return CLayerSet::getWritableObject();
}

// Walks the back children depth first and writes each path before its descendants. For example,
// child "b" of "a" gives "a" and then "a.b". Only children that are CVelmoraLayer nodes are
// descended into.
void CVelmoraLayer::collectPaths(bool recursive, std::vector<std::string>& out,
                                 const std::string& prefix) const {
  for (const auto& [name, child] : getBackChildren()) {
    const std::string path = prefix.empty() ? name : prefix + "." + name;
    out.push_back(path);
    if (!recursive) continue;
    if (const auto* node = dynamic_cast<const CVelmoraLayer*>(child.get()))
      node->collectPaths(true, out, path);
  }
}

std::vector<std::string> CVelmoraLayer::collectAllPaths() const {
  std::vector<std::string> paths;
  collectPaths(true, paths, std::string());
  return paths;
}

void CVelmoraLayer::applyProperties(const CScriptBlock& tag) {
  const std::shared_ptr<CDisplayObject> object = getWritableObject();
  applyDisplayProperties(*object, tag);
}

// Each property is written only when the tag has it, and scales are read as percentages. A
// layermode name other than the four listed leaves the mode unchanged.
void applyDisplayProperties(CDisplayObject& o, const CScriptBlock& tag) {
  if (tag.has("left")) o.setLeft(paramInt(tag, "left"));
  if (tag.has("top")) o.setTop(paramInt(tag, "top"));
  if (tag.has("alpha")) o.setAlpha(paramInt(tag, "alpha"));
  if (tag.has("anchorx")) o.setAnchorX(paramInt(tag, "anchorx"));
  if (tag.has("anchory")) o.setAnchorY(paramInt(tag, "anchory"));
  if (tag.has("rotate")) o.setRotate(paramInt(tag, "rotate"));
  if (tag.has("xscale")) o.setXScale(paramPercent(tag, "xscale"));
  if (tag.has("yscale")) o.setYScale(paramPercent(tag, "yscale"));
  if (tag.has("reversex")) o.setReverseX(paramBool(tag, "reversex", true));
  if (tag.has("reversey")) o.setReverseY(paramBool(tag, "reversey", true));
  if (tag.has("visible")) o.setVisible(paramBool(tag, "visible", true));
  if (tag.has("clip")) {
    // Exactly four comma-separated parts, else the clip stays as it is.
    const std::vector<std::string> parts = paramList(tag, "clip");
    if (parts.size() == 4)
      o.setClip(CRect(decimalValue(parts[0]), decimalValue(parts[1]), decimalValue(parts[2]),
                      decimalValue(parts[3])));
  }
  if (tag.has("layermode")) {
    const std::string mode = paramText(tag, "layermode");
    if (mode == "normal")
      o.setLayerMode(0);
    else if (mode == "add")
      o.setLayerMode(1);
    else if (mode == "screen")
      o.setLayerMode(4);
    else if (mode == "multiply")
      o.setLayerMode(2);
  }
}

// Flags change only when the state changes. The recursion below always runs, though, so every
// descendant is brought to the same state. Index 0 holds the front image's flag and index 1 the
// back's, and resuming restores them.
void CVelmoraLayer::suspendDrag(bool suspend) {
  if (suspend != m_dragSuspended) {
    m_dragSuspended = suspend;
    // One layer serves both versions until the first edit after a commit.
    const std::shared_ptr<CLayer> front = getFrontImage();
    const std::shared_ptr<CLayer> back = getBackImage();
    const std::shared_ptr<CLayer> images[2] = {front, back != front ? back : nullptr};
    for (int i = 0; i < 2; ++i) {
      if (!images[i]) continue;
      if (suspend) {
        m_savedDraggable[i] = images[i]->getDraggable();
        images[i]->setDraggable(false);
      } else {
        images[i]->setDraggable(m_savedDraggable[i]);
      }
    }
  }
  // Children of either version; a node shared by both is visited once.
  std::set<const CLayerSet*> visited;
  for (const ChildMap* children : {&getFrontChildren(), &getBackChildren()}) {
    for (const auto& [name, child] : *children) {
      if (!visited.insert(child.get()).second) continue;
      if (auto* node = dynamic_cast<CVelmoraLayer*>(child.get())) node->suspendDrag(suspend);
    }
  }
}

// The ids are moved into a local set before any registry call, so the loop walks a fixed set. Any
// id added to the node while that happens stays in m_tweenIds.
void CVelmoraLayer::deleteTweens() {
  const std::set<std::int32_t> ids = std::move(m_tweenIds);
  m_tweenIds.clear();
  if (!m_tweens) return;
  for (std::int32_t id : ids) m_tweens->stopTween(id);
}

// Finishing runs completions, and a deleting tween's completion removes this node from the tree.
// The caller must hold a reference, as lytweendel does.
void CVelmoraLayer::finishTweens() {
  const std::set<std::int32_t> ids = std::move(m_tweenIds);
  m_tweenIds.clear();
  if (!m_tweens) return;
  for (std::int32_t id : ids) m_tweens->finishTween(id);
}

// A stopped tween still counts as active until the next registry update destroys it.
bool CVelmoraLayer::isBusy() const {
  if (!m_tweens) return false;
  return std::any_of(m_tweenIds.begin(), m_tweenIds.end(),
                     [&](std::int32_t id) { return m_tweens->isTweenActive(id); });
}

// Both branches compute floor((fixed*100 + 32768) / 65536), which rounds half up. For example,
// 98304 gives 150 and -98304 gives -150. The 64-bit product keeps fixed*100 from overflowing.
std::int32_t fixedToPercent(std::int32_t fixed) {
  // Rounded to the nearest percent, so that every percentage a script sets reads back as it was
  // written although percentToFixed truncates.
  const std::int64_t scaled = std::int64_t{fixed} * 100 + 32768;
  return static_cast<std::int32_t>(scaled >= 0 ? scaled / 65536 : -((-scaled + 65535) / 65536));
}

}  // namespace velmora
