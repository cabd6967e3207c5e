// The tags that store and remove the engine's event handler records: key handlers, the run-mode
// and window handlers, and sound-finish handlers.
#include "engine/velmora.h"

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
  const char* name;
  EHandlerSlot slot;
};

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

}  // namespace

void registerHandlerTags(CTagTable& tags) {
  for (const SSlotTag& entry : kSlotTags) {
    const EHandlerSlot slot = entry.slot;
    tags.add(std::string("seton") + entry.name,
             [slot](CVelmora& engine, const CScriptBlock& block, bool) {
               engine.handlerSlot(slot) = handlerRecord(engine, block);
             });
    tags.add(std::string("delon") + entry.name,
             [slot](CVelmora& engine, const CScriptBlock&, bool) {
               engine.handlerSlot(slot) = CScriptBlock();
             });
  }

  tags.add("setonpush", [](CVelmora& engine, const CScriptBlock& block, bool) {
    const bool repeat = block.has("repeat") && block.get("repeat") != "0";
    engine.keyHandlers(repeat)[CVelmora::paramInt(block, "key")] = handlerRecord(engine, block);
  });
  tags.add("delonpush", [](CVelmora& engine, const CScriptBlock& block, bool) {
    const std::int32_t key = CVelmora::paramInt(block, "key");
    engine.keyHandlers(false).erase(key);
    engine.keyHandlers(true).erase(key);
  });

  // FIXME: hand these records to the music player and the sound-effect channels, which post
  // them with kind 0, once the sound players exist.
  tags.add("setonsoundfinish", [](CVelmora& engine, const CScriptBlock& block, bool) {
    engine.soundFinishHandlers()[block.get("id")] = handlerRecord(engine, block);
  });
  tags.add("delonsoundfinish", [](CVelmora& engine, const CScriptBlock& block, bool) {
    engine.soundFinishHandlers().erase(block.get("id"));
  });
}

}  // namespace velmora
