// CVelmoraLayer: the node class the engine uses for every node of the layer tree, the root
// included. Beyond CLayerSet it knows the surface cache (a node that goes away gives its images
// back), the tweens attached to it (deleted with it) and the paths below it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/layer_set.h"
#include "display/layer_video.h"
#include "graphics/surface_manager.h"
#include "script/script_block.h"

namespace velmora {

class CTweenRegistry;

class CVelmoraLayer : public CLayerSet {
 public:
  // `surfaces` receives the images of the node's layers when it is destroyed and `tweens` the
  // deletion of its tweens; both outlive every node (the renderer host owns them). Either may
  // be null in tests.
  CVelmoraLayer(std::shared_ptr<IGraphicsRenderer> renderer, CSurfaceManager* surfaces,
                CTweenRegistry* tweens, EKind kind,
                std::shared_ptr<CDisplayObject> object = nullptr);
  // Deletes the node's tweens and releases to the surface cache every distinct surface and mask
  // of its front and back image layers.
  ~CVelmoraLayer() override;

  static std::shared_ptr<CVelmoraLayer> makeGroup(std::shared_ptr<IGraphicsRenderer> renderer,
                                                  CSurfaceManager* surfaces,
                                                  CTweenRegistry* tweens);
  static std::shared_ptr<CVelmoraLayer> makeImageNode(std::shared_ptr<IGraphicsRenderer> renderer,
                                                      CSurfaceManager* surfaces,
                                                      CTweenRegistry* tweens,
                                                      std::shared_ptr<CLayer> image);

  // A new node of this class with the same renderer, cache and registry; with copyValues it
  // shares every member (objects, child nodes, intermediate layer, video, tweens).
  std::shared_ptr<IDisplayObject> clone(bool copyValues) const override;
  // A node holding a video lets it show the frame that is due before drawing like any node.
  void drawPass(const CMatrix2D& matrix, float alpha) override;
  // The front object unless the node is single-version.
  std::shared_ptr<CDisplayObject> getWritableObject() override;

  // Appends the full paths of the nodes under this one (prefix + "." + name; just the name when
  // prefix is empty), in name order; with recursive, each followed by the paths under it.
  void collectPaths(bool recursive, std::vector<std::string>& out, const std::string& prefix) const;
  // Every path of the tree below this node.
  std::vector<std::string> collectAllPaths() const;
  // Writes the display properties a `lyprop` tag carries into the writable object, in the
  // fixed order left, top, alpha, anchorx, anchory, rotate, xscale, yscale, reversex, reversey,
  // visible, clip, layermode; only those present.
  void applyProperties(const CScriptBlock& tag);

  // Tweens attached to this node, by registry id.
  void addTween(std::int32_t id) { m_tweenIds.insert(id); }
  // Stops every attached tween without its completion.
  void deleteTweens();
  // Ends every attached tween at its final value.
  void finishTweens();
  // True while an attached tween still runs.
  bool isBusy() const;
  const std::set<std::int32_t>& tweenIds() const { return m_tweenIds; }

  // The player of a video layer (null for other nodes).
  void setVideo(std::shared_ptr<ILayerVideo> video) { m_video = std::move(video); }
  const std::shared_ptr<ILayerVideo>& video() const { return m_video; }
  // The player's isPlaying; false for a node without one.
  bool isVideoPlaying() const { return m_video && m_video->isPlaying(); }

  // With `suspend`, switches dragging off on every image layer of this subtree (both versions),
  // remembering which were draggable; without, switches it back on for exactly those. A second
  // suspension before the resumption changes nothing, so the remembered flags are never lost.
  void suspendDrag(bool suspend);

  // The node's display object is not double-buffered: edits go to the front.
  void setSingleVersion(bool single) { m_singleVersion = single; }
  bool singleVersion() const { return m_singleVersion; }
  CSurfaceManager* surfaceManager() const { return m_surfaces; }
  CTweenRegistry* tweenRegistry() const { return m_tweens; }

 protected:
  std::shared_ptr<CLayerSet> newGroup() const override;

 private:
  CSurfaceManager* m_surfaces;
  CTweenRegistry* m_tweens;
  bool m_singleVersion = false;
  std::shared_ptr<ILayerVideo> m_video;
  std::set<std::int32_t> m_tweenIds;
  // Whether the front and back image layers were draggable when dragging was suspended.
  bool m_savedDraggable[2] = {false, false};
  bool m_dragSuspended = false;
};

// Writes the display properties a `lyprop` tag carries into `object`, in the order and with the
// conversions of CVelmoraLayer::applyProperties.
void applyDisplayProperties(CDisplayObject& object, const CScriptBlock& tag);

// A 16.16 scale in whole percent, for get_layer_info: the other way of the tags' percent reading
// (`percentToFixed` in tags/tag_parameters.h).
std::int32_t fixedToPercent(std::int32_t fixed);

}  // namespace velmora
