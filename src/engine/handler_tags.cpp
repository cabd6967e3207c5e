// The tags that store and remove the engine's event handler records: key handlers, the run-mode
// and window handlers, and sound-finish handlers.
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

// A record with a label but no file runs in the file that stored it.
CScriptBlock handlerRecord(CVelmora& engine, const CScriptBlock& block) {
  CScriptBlock record = block;
  if (record.has("label") && !record.has("file"))
    record.parameters["file"] = engine.scriptFileName();
  return record;
}

struct SSlotTag {
  const char* event;
  EHandlerSlot slot;
};

// The events with one stored record each; their tags are "seton" and "delon" + the event.
constexpr SSlotTag kSlotTags[] = {
    {"automodein", kHandlerAutoModeIn},
    {"automodeout", kHandlerAutoModeOut},
    {"commandskipin", kHandlerCommandSkipIn},
    {"commandskipout", kHandlerCommandSkipOut},
    {"controlskipin", kHandlerControlSkipIn},
    {"controlskipout", kHandlerControlSkipOut},
    {"hidein", kHandlerHideIn},
    {"hideout", kHandlerHideOut},
    {"backlogin", kHandlerBacklogIn},
    {"backlogout", kHandlerBacklogOut},
    {"windowbutton", kHandlerWindowButton},
    {"dirchg", kHandlerDirectionChange},
};

// The slot a seton/delon tag serves: the event follows the five letters of "seton" or "delon".
EHandlerSlot slotOf(const CScriptBlock& block) {
  const std::string_view event = std::string_view(block.name).substr(5);
  for (const SSlotTag& entry : kSlotTags)
    if (event == entry.event) return entry.slot;
  // Only the names declared from kSlotTags reach these handlers.
  assert(false);
  return kHandlerAutoModeIn;
}

void setSlotHandlerTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.handlerSlot(slotOf(block)) = handlerRecord(engine, block);
}

void deleteSlotHandlerTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.handlerSlot(slotOf(block)) = CScriptBlock();
}

// The key handlers: one table for the first press, one for the key's repeats.
void setOnPushTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.keyHandlers(paramBool(block, "repeat", false))[paramInt(block, "key")] =
      handlerRecord(engine, block);
}

void delOnPushTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const std::int32_t key = paramInt(block, "key");
  engine.keyHandlers(false).erase(key);
  engine.keyHandlers(true).erase(key);
}

// The record becomes the finish action of the music (no id) or of the effect channel's sound,
// which posts it with kind 0 when the sound ends. The engine keeps a copy by id as well.
void setOnSoundFinishTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const CScriptBlock record = handlerRecord(engine, block);
  engine.soundFinishHandlers()[paramText(block, "id")] = record;
  engine.soundHost().setFinishHandler(paramText(block, "id"), record);
}

void delOnSoundFinishTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.soundFinishHandlers().erase(paramText(block, "id"));
  engine.soundHost().clearFinishHandler(paramText(block, "id"));
}

}  // namespace

bool addHandlerTags(CTagTable& tags) {
  // The slot tags are declared from kSlotTags, a pair per event.
  std::vector<STagDeclaration> family = {
      {"setonpush", setOnPushTag},
      {"delonpush", delOnPushTag},
      {"setonsoundfinish", setOnSoundFinishTag},
      {"delonsoundfinish", delOnSoundFinishTag},
  };
  for (const SSlotTag& entry : kSlotTags) {
    family.push_back({std::string("seton") + entry.event, setSlotHandlerTag});
    family.push_back({std::string("delon") + entry.event, deleteSlotHandlerTag});
  }
  return tags.add("engine/handler_tags", family);
}

}  // namespace velmora
