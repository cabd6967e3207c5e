// The sound tags: music (`splay`, `sfadein`, `sxfade`, `sstop`, `sfadeout`, `sfade`, `span`),
// effects on named channels (`seplay`, `sefadein`, `sestop`, `sefadeout`, `sefade`, `sepan`) and
// voices (`voice`, `/voice`).
#pragma once

#include "tags/tag_table.h"

namespace velmora {

class CSoundSystem;

// Adds the family to the table; true when one of its names was already declared. The system
// must stay attached to the engine for as long as the engine executes tags.
[[nodiscard]] bool addSoundTags(CTagTable& tags, CSoundSystem& sound);

}  // namespace velmora
