// The HTTP tags, `httpget` and `httppost`, bound to the HTTP service that carries them.
#pragma once

#include "tags/tag_table.h"

namespace velmora {

class CVelmoraHttp;

// Adds the family; true when one of its names was already declared.
[[nodiscard]] bool addNetTags(CTagTable& tags, CVelmoraHttp& http);

}  // namespace velmora
