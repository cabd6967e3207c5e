// The `video` tag: a full-window movie without `id`, a video layer at `id` with it.
#pragma once

#include "tags/tag_table.h"

namespace velmora {

class CVideo;

// Adds the family's declared entries; true when one of its names was already declared.
[[nodiscard]] bool addVideoTags(CTagTable& tags, CVideo& video);

}  // namespace velmora
