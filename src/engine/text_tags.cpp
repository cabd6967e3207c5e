#include "engine/text_tags.h"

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

void registerTextTags(CTagTable& tags) {
  tags.add("print", printTag);
}

}  // namespace velmora
