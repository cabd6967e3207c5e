// lyc, lyprop, lydel and animedel. Tags that change the scene look nodes up in the back version
// of the tree (the scene being edited), so a node made by `lyc` can be changed before the next
// commit shows it; only drawing and input read the front.
#include "display/layer_tags.h"

#include <cstdio>
#include <string>
#include <vector>

#include "display/display_tags.h"
#include "display/renderer_host.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "tags/tag_records.h"

namespace velmora {

namespace {

constexpr const char* kFileNotFound = "指定されたファイルは見つからないか、非対応形式です。";
constexpr const char* kLayerNotFound = "指定されたレイヤーが見つかりません。";
// Layers that cannot be found are reported at level 2, below the script errors.
constexpr int kLayerNotFoundLevel = 2;
// Without the id itself: an id this deep is longer than a message may be.
constexpr const char* kLayerPathTooDeep = "idの階層が上限(%d階層)を超えています。";

// The summed byte size of the surfaces of a cache map in megabytes, and their names each
// followed by ", ".
void describeSurfaces(const std::map<std::string, SurfacePtr>& surfaces, double& megabytes,
                      std::string& names) {
  std::int64_t bytes = 0;
  for (const auto& [name, surface] : surfaces) {
    if (surface) bytes += surface->getByteSize();
    names += name;
    names += ", ";
  }
  megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The blank surface `lyc` makes when its file does not load: width x height filled with the
// colour, Rgb32 for a 6-digit colour, else Argb32.
SurfacePtr makeBlankSurface(IGraphicsRenderer& renderer, const CScriptBlock& block) {
  SurfacePtr surface = renderer.createSurface();
  if (!surface) return nullptr;
  surface->create(paramInt(block, "width"), paramInt(block, "height"),
                  paramText(block, "color").size() == 6 ? Rgb32 : Argb32, 0);
  surface->lock();
  surface->fill(paramColor(block, "color"));
  surface->unlock();
  return surface;
}

void lycTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  CSurfaceManager& surfaces = host.surfaces();
  const std::string id = paramText(block, "id");
  const std::string file = paramText(block, "file");
  // The tree refuses such a path anyway; saying why here spares the image load.
  if (CLayerSet::isPathTooDeep(id)) {
    char text[128];
    std::snprintf(text, sizeof text, kLayerPathTooDeep, static_cast<int>(CLayerSet::kMaxPathDepth));
    engine.logTagError(block, text);
    return;
  }

  SurfacePtr image = surfaces.acquire(file);
  if (!image) {
    if (block.has("width") && block.has("height") && block.has("color")) {
      image = makeBlankSurface(host.renderer(), block);
    }
    if (!image) {
      engine.logTagError(block, {"file"}, kFileNotFound);
      return;
    }
  }

  SurfacePtr mask;
  if (block.has("mask")) {
    mask = surfaces.acquire(paramText(block, "mask"));
    if (!mask || mask->getFormat() != Gray8) {
      engine.logTagError(block, {"mask"}, kFileNotFound);
      surfaces.release(image);
      // A picture that loaded but is no greyscale mask was acquired too; its count must not
      // stay raised.
      if (mask) surfaces.release(mask);
      return;
    }
  }

  auto layer = std::dynamic_pointer_cast<CLayer>(host.renderer().createLayer());
  if (!layer) {
    surfaces.release(image);
    if (mask) surfaces.release(mask);
    return;
  }
  layer->setSurface(image);
  if (mask) {
    layer->setMask(mask);
    // A mask of another size than the image is ignored by the layer; it goes back to the cache
    // at once instead of when the node goes away.
    if (layer->getMask() != mask) surfaces.release(mask);
  }
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);

  lydelTag(host, block, replay);

  auto node = CVelmoraLayer::makeImageNode(host.rendererPointer(), &surfaces, &host.tweens(),
                                           std::move(layer));
  host.root().insert(id, node);

  if (!replay) engine.saveData().layerRecords()[id] = {block};
}

void lypropTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  const std::string id = paramText(block, "id");
  const std::shared_ptr<CVelmoraLayer> node = host.findTarget(id);
  if (!node) {
    engine.logTagError(block, {"id"}, kLayerNotFound, kLayerNotFoundLevel);
    return;
  }
  // A message layer takes the display properties (left ... layermode) only.
  if (!host.findForEdit(id) && id != "!") {
    node->applyProperties(block);
    if (!replay) recordTag(engine.saveData().layerRecords(), id, block, {}, true);
    return;
  }
  node->applyProperties(block);
  if (block.has("clickablethreshold"))
    node->setClickableThreshold(paramInt(block, "clickablethreshold"));
  if (block.has("draggable")) node->setDraggable(paramBool(block, "draggable", true));
  if (block.has("intermediate_render"))
    node->setIntermediateRender(paramBool(block, "intermediate_render", true));
  if (!replay) recordTag(engine.saveData().layerRecords(), id, block, {}, true);
}

}  // namespace

void lydelTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  const std::string id = paramText(block, "id");
  std::vector<std::string> paths;
  if (const std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id)) {
    paths.push_back(id);
    node->collectPaths(true, paths, id);
  }
  host.root().insert(id, nullptr);
  if (!replay) {
    TagRecordMap& records = engine.saveData().layerRecords();
    for (const std::string& path : paths) records.erase(path);
  }
  if (engine.debugMode() == 0) return;
  double megabytes = 0;
  std::string names;
  describeSurfaces(host.surfaces().getActive(), megabytes, names);
  engine.logMessage(3, "Active(%fMB): %s", megabytes, names.c_str());
  names.clear();
  describeSurfaces(host.surfaces().getCache(), megabytes, names);
  engine.logMessage(3, "Cache (%fMB): %s", megabytes, names.c_str());
}

bool addLayerTags(CTagTable& tags, CRendererHost& host) {
  const std::vector<STagDeclaration> family = {
      {"lyc", onHost(host, lycTag)},
      {"lyprop", onHost(host, lypropTag)},
      {"lydel", onHost(host, lydelTag)},
      {"animedel", onHost(host, lydelTag)},
  };
  return tags.add("display/layer_tags", family);
}

}  // namespace velmora
