// The text tags the engine hands to its text host: `print`, the tag every text run of a script
// becomes.
#include "engine/tag_families.h"
#include "engine/velmora.h"
#include "tags/tag_table.h"

namespace velmora {

namespace {

// Text runs are laid out by the text host, which also records them for the backlog unless they
// are replayed.
void printTag(CVelmora& engine, const CScriptBlock& block, bool replay) {
  engine.textHost().print(block, replay);
}

}  // namespace

bool addTextTags(CTagTable& tags) {
  return tags.add("engine/text_tags", {{"print", printTag}});
}

}  // namespace velmora
