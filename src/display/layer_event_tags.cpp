// The layer event tags: lyevent, the set-on and del-on tags of the six mouse events of image
// layers, lydrag (start a drag from script) and lyedit (rewrite a layer's pixels). Like the
// other editing tags they look nodes up in the back version of the tree, the scene scripts edit.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "display/display_tags.h"
#include "display/layer_edit.h"
#include "display/renderer_host.h"
#include "engine/save_data.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "tags/tag_records.h"

namespace velmora {

namespace {

constexpr const char* kLayerNotFound = "指定されたレイヤーが見つかりません。";
constexpr const char* kNoSurface = "このレイヤーにはサーフェイスがありません。";
constexpr const char* kNoPixelAccess = "このレイヤーはピクセル操作できません。";
constexpr int kLayerMessageLevel = 2;

// The event names, by event index: the `type` of lyevent and the suffix of the set-on and
// del-on tags.
constexpr const char* kEventNames[kLayerEventCount] = {"click",  "rollover", "rollout",
                                                       "dragin", "drag",     "dragout"};

std::int32_t eventIndex(std::string_view name) {
  for (std::int32_t i = 0; i < kLayerEventCount; ++i)
    if (name == kEventNames[i]) return i;
  return -1;
}

// Only click and rollover can be limited to the topmost layer; for them penetration is off
// unless the tag switches it on.
bool penetrationOf(const CScriptBlock& block, std::int32_t kind) {
  if (kind != kLayerEventClick && kind != kLayerEventRollover) return true;
  return paramBool(block, "penetration", false);
}

// A record with a label but no file runs in the file that stored it, even after another
// script was loaded.
CScriptBlock handlerRecord(CVelmora& engine, const CScriptBlock& block) {
  CScriptBlock record = block;
  if (record.has("label") && !record.has("file"))
    record.parameters["file"] = engine.scriptFileName();
  return record;
}

TagRecordList& recordsOf(CRendererHost& host, const std::string& id) {
  return host.engine().saveData().layerRecords()[id];
}

// Erases the lyevent records of `type` (and, when `mode` is not empty, of that mode).
void eraseEventRecords(TagRecordList& records, const std::string& type, const std::string& mode) {
  std::erase_if(records, [&](const CScriptBlock& record) {
    return record.name == "lyevent" && record.get("type") == type &&
           (mode.empty() || record.get("mode") == mode);
  });
}

// The enabled flag of an event on an image node (both versions) or on every node below a group.
void setEventEnabledDeep(CLayerSet& node, std::int32_t kind, bool enabled) {
  if (node.getKind() == CLayerSet::kImage) {
    node.setEventEnabled(kind, enabled);
    return;
  }
  if (node.getKind() != CLayerSet::kGroup) return;
  std::vector<std::shared_ptr<CLayerSet>> children;
  for (const auto& [name, child] : node.getFrontChildren()) children.push_back(child);
  for (const auto& [name, child] : node.getBackChildren())
    if (node.getFrontChildren().find(name) == node.getFrontChildren().end() ||
        node.getFrontChildren().at(name) != child)
      children.push_back(child);
  for (const auto& child : children) setEventEnabledDeep(*child, kind, enabled);
}

void lyeventTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  const std::string id = paramText(block, "id");
  const std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id);
  if (!node) return;
  const std::string type = paramText(block, "type");
  const std::int32_t kind = eventIndex(type);
  if (kind < 0) return;
  const std::string mode = paramText(block, "mode");
  if (mode == "init") {
    node->setEventHandler(kind, handlerRecord(host.engine(), block), penetrationOf(block, kind));
    if (replay) return;
    TagRecordList& records = recordsOf(host, id);
    eraseEventRecords(records, type, "");
    records.push_back(block);
  } else if (mode == "reset") {
    node->setEventHandler(kind, CScriptBlock(), false);
    if (!replay) eraseEventRecords(recordsOf(host, id), type, "");
  } else if (mode == "enable") {
    setEventEnabledDeep(*node, kind, true);
    if (!replay) eraseEventRecords(recordsOf(host, id), type, "disable");
  } else if (mode == "disable") {
    setEventEnabledDeep(*node, kind, false);
    if (!replay)
      recordTag(host.engine().saveData().layerRecords(), id, block, {"mode", "type"}, true);
  }
}

// setonclick … setondragout: the event follows the five letters of "seton" / "delon".
std::int32_t eventOfTag(const CScriptBlock& block) {
  return eventIndex(std::string_view(block.name).substr(5));
}

void setOnLayerEventTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  const std::string id = paramText(block, "id");
  const std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id);
  const std::int32_t kind = eventOfTag(block);
  if (!node || kind < 0) return;
  node->setEventHandler(kind, handlerRecord(host.engine(), block), penetrationOf(block, kind));
  if (!replay) recordsOf(host, id).push_back(block);
}

void delOnLayerEventTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  const std::string id = paramText(block, "id");
  const std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id);
  const std::int32_t kind = eventOfTag(block);
  if (!node || kind < 0) return;
  node->setEventHandler(kind, CScriptBlock(), false);
  if (!replay) recordsOf(host, id).push_back(block);
}

void lydragTag(CRendererHost& host, const CScriptBlock& block, bool /*replay*/) {
  const std::shared_ptr<CVelmoraLayer> node = host.findForEdit(paramText(block, "id"));
  if (!node) {
    host.engine().logTagError(block, {"id"}, kLayerNotFound, kLayerMessageLevel);
    return;
  }
  node->updateDrag();
}

// The colour of lyedit: hexadecimal digits with or without "0x".
std::uint32_t editColor(const CScriptBlock& block) {
  const std::string color = block.get("color");
  std::string_view text = color;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  return parseHexColor(text);
}

void lyeditTag(CRendererHost& host, const CScriptBlock& block, bool replay) {
  CVelmora& engine = host.engine();
  const std::string id = paramText(block, "id");
  const std::shared_ptr<CVelmoraLayer> node = host.findForEdit(id);
  if (!node) {
    engine.logTagError(block, {"id"}, kLayerNotFound, kLayerMessageLevel);
    return;
  }
  const std::shared_ptr<CLayer> image = node->getBackImage();
  const SurfacePtr surface = image ? image->getSurface() : nullptr;
  if (!surface) {
    engine.logTagError(block, {"id"}, kNoSurface, kLayerMessageLevel);
    return;
  }
  surface->lock();
  if (surface->getLine(0) == nullptr) {
    surface->unlock();
    engine.logTagError(block, {"id"}, kNoPixelAccess, kLayerMessageLevel);
    return;
  }
  // The edit goes to a private copy: the loaded image may be shared with other layers through
  // the surface cache.
  SurfacePtr copy = host.renderer().createSurface();
  if (!copy || copy->create(surface->getWidth(), surface->getHeight(), surface->getFormat(), 0)) {
    surface->unlock();
    engine.logTagError(block, {"id"}, kNoPixelAccess, kLayerMessageLevel);
    return;
  }
  copy->lock();
  const std::int32_t pitch = std::min(surface->getPitch(), copy->getPitch());
  for (std::int32_t y = 0; y < surface->getHeight(); ++y) {
    const std::uint8_t* from = surface->getLine(y);
    std::uint8_t* to = copy->getLine(y);
    if (from != nullptr && to != nullptr) std::copy(from, from + pitch, to);
  }
  surface->unlock();
  // The layer drops its mask with its image (as for every new image); both go back to the cache.
  if (const SurfacePtr mask = image->getMask()) host.surfaces().release(mask);
  host.surfaces().release(surface);
  node->setSurface(copy);
  editPixels(*copy, layerEditMode(paramText(block, "mode")), editColor(block));
  copy->unlock();
  if (!replay) recordsOf(host, id).push_back(block);
}

}  // namespace

bool addLayerEventTags(CTagTable& tags, CRendererHost& host) {
  std::vector<STagDeclaration> family = {
      {"lyevent", onHost(host, lyeventTag)},
      {"lydrag", onHost(host, lydragTag)},
      {"lyedit", onHost(host, lyeditTag)},
  };
  for (const char* event : kEventNames) {
    family.push_back({std::string("seton") + event, onHost(host, setOnLayerEventTag)});
    family.push_back({std::string("delon") + event, onHost(host, delOnLayerEventTag)});
  }
  return tags.add("display/layer_event_tags", family);
}

}  // namespace velmora
