// The message tag family; the text host adds it to the engine's table when it is built.
#pragma once

#include "tags/tag_table.h"

namespace velmora {

class CTextHost;

// Adds the declared message tags bound to `host`; true when one of the names was already
// declared. The host must stay attached to the engine for as long as the engine executes tags.
[[nodiscard]] bool addTextTags(CTagTable& tags, CTextHost& host);

}  // namespace velmora
