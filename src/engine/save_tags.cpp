// The tags that keep the player's place: save, load, autosave and reset.
#include "engine/save_data.h"
#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

// The fade that shows the rebooted game.
constexpr const char* kResetFadeTime = "1000";

void saveTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  if (block.has("file")) (void)engine.saveGame(paramText(block, "file"), true);
  engine.saveData().saveSystem(true);
}

void loadTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.saveData().saveSystem(true);
  if (!engine.loadGame(paramText(block, "file"))) return;
  if (!block.has("type")) return;
  // The loaded screen comes in with the transition this tag describes.
  CScriptBlock transition = block;
  transition.name = "trans";
  transition.parameters.erase("file");
  if (engine.tags().contains(transition.name)) engine.executeBlock(transition, false);
}

void autosaveTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const std::int32_t allow = paramInt(block, "allow", -1);
  if (allow >= 0 && allow <= 2) engine.setAutosaveSetting(allow);
}

void resetTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  engine.saveData().saveSystem(true);
  if (engine.boot()) {
    engine.logTagError(block, "boot script cannot be loaded");
    return;
  }
  CScriptBlock fade("trans", CScriptParameters(), block.line);
  fade.parameters.insert_or_assign("type", "1");
  fade.parameters.insert_or_assign("time", kResetFadeTime);
  if (engine.tags().contains(fade.name)) engine.executeBlock(fade, false);
}

}  // namespace

bool addSaveTags(CTagTable& tags) {
  return tags.add("engine/save_tags", {{"save", saveTag},
                                       {"load", loadTag, {"file"}},
                                       {"autosave", autosaveTag},
                                       {"reset", resetTag}});
}

}  // namespace velmora
