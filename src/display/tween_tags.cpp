// lytween, lytweendel, tweenset and /tweenset. Like the other tags that edit the scene they look
// nodes up in the back version of the tree, so a node made by `lyc` can be animated before a
// transition shows it; the tween itself writes both versions, so the movement shows at once.
#include <memory>
#include <string>
#include <vector>

#include "display/display_tags.h"
#include "display/layer_tags.h"
#include "display/renderer_host.h"
#include "display/tween.h"
#include "display/tween_registry.h"
#include "display/tween_set.h"
#include "display/velmora_layer.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "tags/tag_records.h"

namespace velmora {

namespace {

constexpr const char* kLayerNotFound = "指定されたレイヤーが見つかりません。";
// Layers that cannot be found are reported at level 2, below the script errors.
constexpr int kLayerNotFoundLevel = 2;

// The node a tween tag names: the node at the path in the back version, else the root for "!",
// else the node of the message layer a "~NAME" id names.
std::shared_ptr<CVelmoraLayer> findTarget(CRendererHost& host, const std::string& id) {
  return host.findTarget(id);
}

// The setter of a property name, writing the front and the back of the node. The tween holds
// the node weakly: a node that is gone stops its tweens, and until then a tween must not be what
// keeps a deleted node alive.
TTween<int>::Setter propertySetter(const std::string& param,
                                   const std::shared_ptr<CVelmoraLayer>& node) {
  using Write = void (IDisplayObject::*)(std::int32_t);
  Write write = nullptr;
  if (param == "left")
    write = &IDisplayObject::setLeft;
  else if (param == "top")
    write = &IDisplayObject::setTop;
  else if (param == "alpha")
    write = &IDisplayObject::setAlpha;
  else if (param == "xscale")
    write = &IDisplayObject::setXScale;
  else if (param == "yscale")
    write = &IDisplayObject::setYScale;
  else if (param == "rotate")
    write = &IDisplayObject::setRotate;
  if (!write) return nullptr;
  std::weak_ptr<CVelmoraLayer> weak = node;
  return [weak, write](int value) {
    if (auto target = weak.lock()) ((*target).*write)(value);
  };
}

// The repetitions and reversals of a tag: only the first present of loop, repeat and yoyo.
void readRepetitions(const CScriptBlock& block, std::int32_t& repeat, std::int32_t& yoyo) {
  repeat = 0;
  yoyo = 0;
  if (block.has("loop"))
    repeat = paramInt(block, "loop");
  else if (block.has("repeat"))
    repeat = paramInt(block, "repeat");
  else if (block.has("yoyo"))
    yoyo = paramInt(block, "yoyo");
}

// What the tween does when it ends: resume a synchronous script, delete its node, or run the tag
// as an event handler.
TTween<int>::Completion makeCompletion(CRendererHost& host, const CScriptBlock& block) {
  CVelmora& engine = host.engine();
  CRendererHost* target = &host;
  if (paramBool(block, "sync", false)) {
    return [&engine] {
      // The tag put the script into the wait without input; anything that moved it on since
      // (a handler's jump, a load) is left alone.
      if (engine.state() == kStateWaitNoInput) engine.setState(kStateRunning);
    };
  }
  if (paramBool(block, "delete", false)) {
    return [target, block] { lydelTag(*target, block, false); };
  }
  if (block.has("file") || block.has("label") || block.has("handler")) {
    CScriptBlock record = block;
    // As with every stored handler, a label without a file means the file that set it.
    if (record.has("label") && !record.has("file"))
      record.parameters["file"] = engine.scriptFileName();
    return [&engine, record] { engine.fireHandler(record); };
  }
  return nullptr;
}

// A finite tween is saved as the `lyprop` of its resting value; an endless or deleting
// one as the tween itself, so that a loaded game starts it again.
void recordTween(CVelmora& engine, const CScriptBlock& block, const std::string& param,
                 std::int32_t repeat, std::int32_t yoyo) {
  TagRecordMap& records = engine.saveData().layerRecords();
  const std::string id = paramText(block, "id");
  if (repeat == -1 || yoyo == -1 || paramBool(block, "delete", false)) {
    records[id].push_back(block);
    return;
  }
  const bool restsAtFrom = repeat == 0 && yoyo % 2 != 0;
  const std::int32_t resting = paramInt(block, restsAtFrom ? "from" : "to");
  CScriptBlock::Parameters parameters;
  parameters["id"] = id;
  parameters[param] = std::to_string(resting);
  recordTag(records, id, CScriptBlock("lyprop", std::move(parameters), block.line), {}, true);
}

void lytweenTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  STweenSet& tweenSet = host.tweenSet();
  const std::string id = paramText(block, "id");
  const std::shared_ptr<CVelmoraLayer> node = findTarget(host, id);
  if (!node) {
    engine.logTagError(block, {"id"}, kLayerNotFound, kLayerNotFoundLevel);
    return;
  }

  const std::string param = paramText(block, "param");
  TTween<int>::Setter setter = propertySetter(param, node);
  if (!setter) return;
  const bool scale = param == "xscale" || param == "yscale";
  const std::int32_t from = scale ? paramPercent(block, "from") : paramInt(block, "from");
  const std::int32_t to = scale ? paramPercent(block, "to") : paramInt(block, "to");
  const std::int32_t duration =
      block.has("time") ? paramInt(block, "time") : paramInt(block, "msec");
  const std::int32_t delay = paramInt(block, "delay");
  std::int32_t repeat = 0;
  std::int32_t yoyo = 0;
  readRepetitions(block, repeat, yoyo);

  auto tween = std::make_unique<TTween<int>>(std::move(setter), from, to, duration, delay);
  if (!tweenSet.open) tween->writeFrom();
  tween->setEase(easingType(paramText(block, "ease")));
  tween->setRepeat(repeat);
  tween->setYoyo(yoyo);
  tween->setCompletion(makeCompletion(host, block));
  if (paramBool(block, "sync", false)) engine.setState(kStateWaitNoInput);

  if (tweenSet.open) {
    tweenSet.queue->append(std::move(tween));
    tweenSet.ids.push_back(id);
  } else {
    node->addTween(host.tweens().registerTween(std::move(tween)));
  }

  if (!replay) recordTween(engine, block, param, repeat, yoyo);
}

void tweensetTag(CRendererHost& host, const CScriptBlock&, bool /*replay*/) {
  STweenSet& tweenSet = host.tweenSet();
  if (tweenSet.open) return;
  tweenSet.open = true;
  tweenSet.queue = std::make_unique<CTweenQueue>();
  tweenSet.ids.clear();
}

void endTweensetTag(CRendererHost& host, const CScriptBlock&, bool /*replay*/) {
  STweenSet& tweenSet = host.tweenSet();
  if (!tweenSet.open) return;
  tweenSet.open = false;
  const std::int32_t tweenId = host.tweens().registerTween(std::move(tweenSet.queue));
  std::vector<std::string> attached;
  for (const std::string& id : tweenSet.ids) {
    bool seen = false;
    for (const std::string& done : attached) seen = seen || done == id;
    if (seen) continue;
    attached.push_back(id);
    if (auto node = findTarget(host, id)) node->addTween(tweenId);
  }
  tweenSet.ids.clear();
}

void lytweendelTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  const std::string id = paramText(block, "id");
  // The local reference keeps the node alive while completions run: a deleting tween's
  // completion removes the node from the tree in the middle of finishTweens.
  if (const std::shared_ptr<CVelmoraLayer> node = findTarget(host, id)) node->finishTweens();
  if (replay) return;
  TagRecordMap& records = engine.saveData().layerRecords();
  auto found = records.find(id);
  if (found == records.end()) return;
  std::erase_if(found->second, [](const CScriptBlock& record) { return record.name == "lytween"; });
}

}  // namespace

bool addTweenTags(CTagTable& tags, CRendererHost& host) {
  const std::vector<STagDeclaration> family = {
      {"lytween", onHost(host, lytweenTag)},
      {"lytweendel", onHost(host, lytweendelTag)},
      {"tweenset", onHost(host, tweensetTag)},
      {"/tweenset", onHost(host, endTweensetTag)},
  };
  return tags.add("display/tween_tags", family);
}

}  // namespace velmora
