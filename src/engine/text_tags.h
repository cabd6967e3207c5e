// The text tags the engine hands to its text host: `print`, the tag every text run of a script
// becomes.
#pragma once

namespace velmora {

class CTagTable;

void registerTextTags(CTagTable& tags);

}  // namespace velmora
