// lyc, lyprop, lydel and animedel. Tags that change the scene look nodes up in the back version
// of the tree (the scene being edited), so a node made by `lyc` can be changed before the next
// commit shows it; only drawing and input read the front.
#include "display/layer_tags.h"

#include <cstdio>
#include <string>
#include <vector>

#include "display/renderer_host.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "tags/tag_records.h"

namespace velmora {

namespace {

constexpr const char* kFileNotFound =
    "%s(%d): [%s file=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
constexpr const char* kMaskNotFound =
    "%s(%d): [%s mask=\"%s\"] 指定されたファイルは見つからないか、非対応形式です。";
constexpr const char* kLayerNotFound =
    "%s(%d): [%s id=\"%s\"] 指定されたレイヤーが見つかりません。";
// Without the id itself: an id this deep is longer than a message may be.
constexpr const char* kLayerPathTooDeep = "%s(%d): [%s] idの階層が上限(%d階層)を超えています。";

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
  const std::string color = block.get("color");
  SurfacePtr surface = renderer.createSurface();
  if (!surface) return nullptr;
  surface->create(decimalValue(block.get("width")), decimalValue(block.get("height")),
                  color.size() == 6 ? Rgb32 : Argb32, 0);
  surface->lock();
  surface->fill(parseHexColor(color));
  surface->unlock();
  return surface;
}

}  // namespace

std::uint32_t parseHexColor(const std::string& text) {
  std::uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

void lycTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  CSurfaceManager& surfaces = host.surfaces();
  const std::string id = block.get("id");
  const std::string file = block.get("file");
  // The tree refuses such a path anyway; saying why here spares the image load.
  if (CLayerSet::isPathTooDeep(id)) {
    engine.logMessage(1, kLayerPathTooDeep, engine.scriptFileName().c_str(), block.line,
                      block.name.c_str(), static_cast<int>(CLayerSet::kMaxPathDepth));
    return;
  }

  SurfacePtr image = surfaces.acquire(file);
  if (!image) {
    if (block.has("width") && block.has("height") && block.has("color")) {
      image = makeBlankSurface(host.renderer(), block);
    }
    if (!image) {
      engine.logMessage(1, kFileNotFound, engine.scriptFileName().c_str(), block.line,
                        block.name.c_str(), file.c_str());
      return;
    }
  }

  SurfacePtr mask;
  if (block.has("mask")) {
    const std::string maskFile = block.get("mask");
    mask = surfaces.acquire(maskFile);
    if (!mask || mask->getFormat() != Gray8) {
      engine.logMessage(1, kMaskNotFound, engine.scriptFileName().c_str(), block.line,
                        block.name.c_str(), maskFile.c_str());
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
  const std::string id = block.get("id");
  std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id);
  if (!node && id == "!") node = host.rootPointer();
  // FIXME: an id beginning with "~" names a message layer once message layers exist; it
  // receives the display properties (left ... layermode) and is recorded. Until then such an
  // id is not found.
  if (!node) {
    engine.logMessage(2, kLayerNotFound, engine.scriptFileName().c_str(), block.line,
                      block.name.c_str(), id.c_str());
    return;
  }
  node->applyProperties(block);
  if (block.has("clickablethreshold"))
    node->setClickableThreshold(decimalValue(block.get("clickablethreshold")));
  if (block.has("draggable")) node->setDraggable(block.get("draggable") != "0");
  if (block.has("intermediate_render"))
    node->setIntermediateRender(block.get("intermediate_render") != "0");
  if (!replay) recordTag(engine.saveData().layerRecords(), id, block, {}, true);
}

void lydelTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  const std::string id = block.get("id");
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

void registerLayerTags(CRendererHost& host) {
  CTagTable& tags = host.engine().tags();
  CRendererHost* target = &host;
  tags.add("lyc", [target](CVelmora&, const CScriptBlock& block, bool replay) {
    lycTag(*target, block, replay);
  });
  tags.add("lyprop", [target](CVelmora&, const CScriptBlock& block, bool replay) {
    lypropTag(*target, block, replay);
  });
  const TagHandler remove = [target](CVelmora&, const CScriptBlock& block, bool replay) {
    lydelTag(*target, block, replay);
  };
  tags.add("lydel", remove);
  tags.add("animedel", remove);
}

}  // namespace velmora
