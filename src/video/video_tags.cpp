// video: without `id` the movie plays over the whole window while the engine waits in the video
// state; with `id` an MJA video layer is made there, and the script goes on.
#include "video/video_tags.h"

#include <cstdio>
#include <memory>
#include <string>

#include "display/layer.h"
#include "display/layer_tags.h"
#include "display/renderer_host.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "files/pack_file.h"
#include "tags/tag_parameters.h"
#include "video/mja.h"
#include "video/video.h"

namespace velmora {

namespace {

constexpr const char* kFileNotFound = "指定されたファイルは見つかりません。";
constexpr const char* kUnsupportedFormat = "指定されたファイルは非対応形式です。";

void playMovie(CVideo& video, const CScriptBlock& block) {
  CVelmora& engine = video.engine();
  switch (video.play(paramText(block, "file"))) {
    case CVideo::EPlay::NotFound:
      engine.logTagError(block, {"file"}, kFileNotFound);
      return;
    case CVideo::EPlay::Unsupported:
      // No wait without an exit: a movie that cannot play ends the video state at once, so it
      // is never entered.
      engine.logTagError(block, {"file"}, kUnsupportedFormat);
      return;
    case CVideo::EPlay::Playing:
      break;
  }
  video.setSkipSetting(paramInt(block, "skip", 1));
  engine.setState(kStateVideo);
}

void makeVideoLayer(CVideo& video, const CScriptBlock& block, bool replay) {
  CVelmora& engine = video.engine();
  CRendererHost& host = video.drawing();
  const std::string id = paramText(block, "id");
  const std::string name = paramText(block, "file");
  if (CLayerSet::isPathTooDeep(id)) {
    char text[128];
    std::snprintf(text, sizeof text, "idの階層が上限(%d階層)を超えています。",
                  static_cast<int>(CLayerSet::kMaxPathDepth));
    engine.logTagError(block, text);
    return;
  }

  auto file = std::make_shared<CVelmoraPackFile>();
  if (file->open(name) && file->open(name + ".mja")) {
    engine.logTagError(block, {"file"}, kFileNotFound);
    return;
  }
  SurfacePtr surface = host.renderer().createSurface();
  // The engine's frame time: the player keeps time with every other clock of the game.
  auto player = std::make_shared<CMja>([&engine] { return engine.frameTime(); });
  if (!surface || player->open(surface, file, paramBool(block, "loop", false))) {
    engine.logTagError(block, {"file"}, kUnsupportedFormat);
    return;
  }
  auto layer = std::dynamic_pointer_cast<CLayer>(host.renderer().createLayer());
  if (!layer) return;
  layer->setSurface(surface);
  layer->setAnchorX(layer->getWidth() / 2);
  layer->setAnchorY(layer->getHeight() / 2);

  lydelTag(host, block, replay);

  auto node = CVelmoraLayer::makeImageNode(host.rendererPointer(), &host.surfaces(), &host.tweens(),
                                           std::move(layer));
  node->setVideo(player);
  // Each new frame changes the picture of both versions of the node; the node is held weakly,
  // since it holds the player.
  std::weak_ptr<CVelmoraLayer> weakNode = node;
  player->setFrameListener([weakNode, surface] {
    if (const std::shared_ptr<CVelmoraLayer> shown = weakNode.lock()) shown->setSurface(surface);
  });
  host.root().insert(id, node);

  if (!replay) engine.saveData().layerRecords()[id] = {block};
}

void videoTag(CVideo& video, const CScriptBlock& block, bool replay) {
  if (block.has("id"))
    makeVideoLayer(video, block, replay);
  else
    playMovie(video, block);
}

}  // namespace

bool addVideoTags(CTagTable& tags, CVideo& video) {
  const std::vector<STagDeclaration> family = {
      {"video", [&video](CVelmora&, const CScriptBlock& block,
                         bool replay) { videoTag(video, block, replay); }},
  };
  return tags.add("video/video_tags", family);
}

}  // namespace velmora
