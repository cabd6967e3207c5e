// The `file` tag: copies a game file to disk, deletes a disk file, or clears the archive caches.
#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "files/file_commands.h"
#include "tags/tag_parameters.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

void fileTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const FileCommandResult result =
      runFileCommand(paramText(block, "command"), paramText(block, "src"), paramText(block, "dst"),
                     paramText(block, "target"));
  // A copy may have made a script that was missing, and clear_cache asks for fresh lookups.
  engine.forgetMissingScripts();
  if (const char* message = fileCommandMessage(result)) engine.logBlockMessage(block, message);
}

}  // namespace

bool addFileTags(CTagTable& tags) {
  return tags.add("engine/file_tags", {{"file", fileTag}});
}

}  // namespace velmora
