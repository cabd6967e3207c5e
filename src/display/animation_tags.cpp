// anime: builds a frame animation at a layer path. mode=init makes a new animation with its
// first frame, mode=add adds a frame at a time, mode=end puts the loop marker. animedel is
// lydel (display/layer_tags.cpp).
#include <string>
#include <vector>

#include "display/animation_layer.h"
#include "display/display_tags.h"
#include "display/layer_tags.h"
#include "display/renderer_host.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"

namespace velmora {

namespace {

constexpr const char* kFileNotFound = "指定されたファイルは見つからないか、非対応形式です。";
constexpr const char* kAnimationNotFound = "指定されたアニメーションが見つかりません。";

// Gives a frame's images back to the cache: a frame that is made and then not used.
void releaseFrame(CRendererHost& host, const std::shared_ptr<CLayer>& frame) {
  if (!frame) return;
  host.surfaces().release(frame->getSurface());
  host.surfaces().release(frame->getMask());
}

// The frame image layer of the tag, or null after its message.
std::shared_ptr<CLayer> makeFrame(CRendererHost& host, const CScriptBlock& block) {
  CVelmora& engine = host.engine();
  CSurfaceManager& surfaces = host.surfaces();
  SurfacePtr image = surfaces.acquire(paramText(block, "file"));
  if (!image) {
    engine.logTagError(block, {"file"}, kFileNotFound);
    return nullptr;
  }
  SurfacePtr mask;
  if (block.has("mask")) {
    mask = surfaces.acquire(paramText(block, "mask"));
    if (!mask) {
      engine.logTagError(block, {"mask"}, kFileNotFound);
      surfaces.release(image);
      return nullptr;
    }
  }
  auto frame = std::dynamic_pointer_cast<CLayer>(host.renderer().createLayer());
  if (!frame) {
    surfaces.release(image);
    surfaces.release(mask);
    return nullptr;
  }
  frame->setSurface(image);
  if (mask) {
    frame->setMask(mask);
    // A mask the layer refuses (not greyscale, another size) goes back at once.
    if (frame->getMask() != mask) surfaces.release(mask);
  }
  frame->setAnchorX(frame->getWidth() / 2);
  frame->setAnchorY(frame->getHeight() / 2);
  applyDisplayProperties(*frame, block);
  return frame;
}

// The animation the node at `id` shows in the scene being edited, or null.
std::shared_ptr<CAnimationLayer> findAnimation(CRendererHost& host, const std::string& id) {
  const std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id);
  if (!node || node->getKind() != CLayerSet::kObject) return nullptr;
  return std::dynamic_pointer_cast<CAnimationLayer>(node->getBackObject());
}

void animeTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  const std::string id = paramText(block, "id");
  const std::string mode = paramText(block, "mode");
  std::shared_ptr<CLayer> frame;
  if (mode != "end") {
    frame = makeFrame(host, block);
    if (!frame) return;
  }
  // Edits of an animation go to the object both versions of its node share, so that the front
  // and back stay in step.
  const std::shared_ptr<CAnimationLayer> animation = findAnimation(host, id);
  if (mode != "init" && !animation) {
    engine.logTagError(block, {"id"}, kAnimationNotFound);
    releaseFrame(host, frame);
    return;
  }
  const auto time = static_cast<std::uint32_t>(paramInt(block, "time"));
  if (mode == "init") {
    auto made = std::make_shared<CAnimationLayer>(
        [&engine]() { return static_cast<std::uint32_t>(engine.frameTime()); });
    made->restart(frame);
    lydelTag(host, block, replay);
    auto node = std::make_shared<CVelmoraLayer>(host.rendererPointer(), &host.surfaces(),
                                                &host.tweens(), CLayerSet::kObject, made);
    host.root().insert(id, node);
  } else if (mode == "add" || mode == "end") {
    // A frame replaced under the same time gives its images back.
    const auto old = animation->getFrames().find(time);
    if (old != animation->getFrames().end())
      releaseFrame(host, std::dynamic_pointer_cast<CLayer>(old->second));
    animation->addFrame(frame, time);
  } else {
    releaseFrame(host, frame);
  }
  if (replay) return;
  TagRecordList& records = engine.saveData().layerRecords()[id];
  if (mode == "init")
    records = {block};
  else
    records.push_back(block);
}

}  // namespace

bool addAnimationTags(CTagTable& tags, CRendererHost& host) {
  return tags.add("display/animation_tags", {{"anime", onHost(host, animeTag)}});
}

}  // namespace velmora
