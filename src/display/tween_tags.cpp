// lytween, lytweendel, tweenset and /tweenset. Like the other tags that edit the scene they look
// nodes up in the back version of the tree, so a node made by `lyc` can be animated before a
// transition shows it; the tween itself writes both versions, so the movement shows at once.
#include "display/tween_tags.h"

#include <memory>
#include <string>
#include <vector>

#include "display/layer_tags.h"
#include "display/renderer_host.h"
#include "display/tween.h"
#include "display/tween_registry.h"
#include "display/velmora_layer.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "tags/tag_records.h"

namespace velmora {

namespace {

constexpr const char* kLayerNotFound =
    "%s(%d): [%s id=\"%s\"] 指定されたレイヤーが見つかりません。";

// The sequence a `tweenset` opened: tweens of the following `lytween` tags gather here until
// `/tweenset` registers them as one tween, attached to every id they named.
struct STweenSet {
  bool open = false;
  std::unique_ptr<CTweenQueue> queue;
  std::vector<std::string> ids;
};

// The node a tween tag names: the node at the path in the back version, else the root for "!".
// FIXME: an id beginning with "~" names a message layer once message layers exist (its tween
// ids are kept by the engine per message layer name); until then such an id is not found.
std::shared_ptr<CVelmoraLayer> findTarget(CRendererHost& host, const std::string& id) {
  std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id);
  if (!node && id == "!") node = host.rootPointer();
  return node;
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
    repeat = decimalValue(block.get("loop"));
  else if (block.has("repeat"))
    repeat = decimalValue(block.get("repeat"));
  else if (block.has("yoyo"))
    yoyo = decimalValue(block.get("yoyo"));
}

// What the tween does when it ends: resume a synchronous script, delete its node, or run the tag
// as an event handler.
TTween<int>::Completion makeCompletion(CRendererHost& host, const CScriptBlock& block) {
  CVelmora& engine = host.engine();
  CRendererHost* target = &host;
  if (CVelmora::paramBool(block, "sync", false)) {
    return [&engine] {
      // The tag put the script into the wait without input; anything that moved it on since
      // (a handler's jump, a load) is left alone.
      if (engine.state() == kStateWaitNoInput) engine.setState(kStateRunning);
    };
  }
  if (CVelmora::paramBool(block, "delete", false)) {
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

// Step 7: a finite tween is saved as the `lyprop` of its resting value; an endless or deleting
// one as the tween itself, so that a loaded game starts it again.
void recordTween(CVelmora& engine, const CScriptBlock& block, const std::string& param,
                 std::int32_t repeat, std::int32_t yoyo) {
  TagRecordMap& records = engine.saveData().layerRecords();
  const std::string id = block.get("id");
  if (repeat == -1 || yoyo == -1 || CVelmora::paramBool(block, "delete", false)) {
    records[id].push_back(block);
    return;
  }
  const bool restsAtFrom = repeat == 0 && yoyo % 2 != 0;
  const std::int32_t resting = decimalValue(block.get(restsAtFrom ? "from" : "to"));
  CScriptBlock::Parameters parameters;
  parameters["id"] = id;
  parameters[param] = std::to_string(resting);
  recordTag(records, id, CScriptBlock("lyprop", std::move(parameters), block.line), {}, true);
}

void lytweenTag(CRendererHost& host, STweenSet& tweenSet, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  const std::string id = block.get("id");
  const std::shared_ptr<CVelmoraLayer> node = findTarget(host, id);
  if (!node) {
    engine.logMessage(2, kLayerNotFound, engine.scriptFileName().c_str(), block.line,
                      block.name.c_str(), id.c_str());
    return;
  }

  const std::string param = block.get("param");
  TTween<int>::Setter setter = propertySetter(param, node);
  if (!setter) return;
  std::int32_t from = decimalValue(block.get("from"));
  std::int32_t to = decimalValue(block.get("to"));
  if (param == "xscale" || param == "yscale") {
    from = percentToFixed(from);
    to = percentToFixed(to);
  }
  const std::int32_t duration =
      decimalValue(block.has("time") ? block.get("time") : block.get("msec"));
  const std::int32_t delay = decimalValue(block.get("delay"));
  std::int32_t repeat = 0;
  std::int32_t yoyo = 0;
  readRepetitions(block, repeat, yoyo);

  auto tween = std::make_unique<TTween<int>>(std::move(setter), from, to, duration, delay);
  if (!tweenSet.open) tween->writeFrom();
  tween->setEase(easingType(block.get("ease")));
  tween->setRepeat(repeat);
  tween->setYoyo(yoyo);
  tween->setCompletion(makeCompletion(host, block));
  if (CVelmora::paramBool(block, "sync", false)) engine.setState(kStateWaitNoInput);

  if (tweenSet.open) {
    tweenSet.queue->append(std::move(tween));
    tweenSet.ids.push_back(id);
  } else {
    node->addTween(host.tweens().registerTween(std::move(tween)));
  }

  if (!replay) recordTween(engine, block, param, repeat, yoyo);
}

void tweensetTag(STweenSet& tweenSet) {
  if (tweenSet.open) return;
  tweenSet.open = true;
  tweenSet.queue = std::make_unique<CTweenQueue>();
  tweenSet.ids.clear();
}

void endTweensetTag(CRendererHost& host, STweenSet& tweenSet) {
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
  const std::string id = block.get("id");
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

void registerTweenTags(CRendererHost& host) {
  CTagTable& tags = host.engine().tags();
  CRendererHost* target = &host;
  // The open sequence belongs to the tags that share it, not to a global.
  auto tweenSet = std::make_shared<STweenSet>();
  tags.add("lytween", [target, tweenSet](CVelmora&, const CScriptBlock& block, bool replay) {
    lytweenTag(*target, *tweenSet, block, replay);
  });
  tags.add("lytweendel", [target](CVelmora&, const CScriptBlock& block, bool replay) {
    lytweendelTag(*target, block, replay);
  });
  tags.add("tweenset",
           [tweenSet](CVelmora&, const CScriptBlock&, bool) { tweensetTag(*tweenSet); });
  tags.add("/tweenset", [target, tweenSet](CVelmora&, const CScriptBlock&, bool) {
    endTweensetTag(*target, *tweenSet);
  });
}

}  // namespace velmora
