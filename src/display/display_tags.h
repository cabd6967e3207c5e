// The display tag families (layers, layer events and edits, animations, tweens, transitions) and
// the way their handlers reach the renderer host: each handler is a named function of the host, the
// block and the replay flag, and `onHost` makes it a handler of the engine's table. The host adds
// the families to the engine's table when it is built.
#pragma once

#include "script/script_block.h"
#include "tags/tag_table.h"

namespace velmora {

class CRendererHost;

using DisplayTagFunction = void (*)(CRendererHost& host, const CScriptBlock& block, bool replay);

// The table's handler for `function` run on `host`. The host must stay attached to the engine
// for as long as the engine executes tags.
TagHandler onHost(CRendererHost& host, DisplayTagFunction function);

// Each family adds its declared entries; true when one of its names was already declared.
[[nodiscard]] bool addLayerTags(CTagTable& tags, CRendererHost& host);
[[nodiscard]] bool addLayerEventTags(CTagTable& tags, CRendererHost& host);
[[nodiscard]] bool addAnimationTags(CTagTable& tags, CRendererHost& host);
[[nodiscard]] bool addTweenTags(CTagTable& tags, CRendererHost& host);
[[nodiscard]] bool addTransitionTags(CTagTable& tags, CRendererHost& host);

}  // namespace velmora
