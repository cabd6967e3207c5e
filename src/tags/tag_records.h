// Tag records: the tags that built the screen, kept per id (a layer path, a message layer, a
// sound channel) so that a loaded game can rebuild the screen by running them again. A later tag
// of the same kind merges into the earlier record instead of growing the list every frame a
// script changes a property.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "script/script_block.h"

namespace velmora {

using TagRecordList = std::vector<CScriptBlock>;
using TagRecordMap = std::map<std::string, TagRecordList>;

// Records `tag` under `id`: the first earlier record with the same tag name whose parameters
// named in `keys` all have the values `tag` has (with no keys, the first record of that name)
// takes every parameter of `tag`, new values replacing old ones; when none matches and `append`
// is on, `tag` is appended. The list for `id` is created when needed.
void recordTag(TagRecordMap& records, const std::string& id, const CScriptBlock& tag,
               const std::vector<std::string>& keys, bool append);

}  // namespace velmora
