#include "engine/file_tags.h"

#include "engine/velmora.h"
#include "files/file_commands.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

void fileTag(CVelmora& engine, const CScriptBlock& block, bool /*replay*/) {
  const FileCommandResult result =
      runFileCommand(block.get("command"), block.get("src"), block.get("dst"), block.get("target"));
  // A copy may have made a script that was missing, and clear_cache asks for fresh lookups.
  engine.forgetMissingScripts();
  if (const char* message = fileCommandMessage(result)) {
    engine.logMessage(1, "%s(%d): %s", engine.scriptFileName().c_str(), block.line, message);
  }
}

}  // namespace

void registerFileTags(CTagTable& tags) {
  tags.add("file", fileTag);
}

}  // namespace velmora
