// The tween tags: lytween (animate one property of a node), lytweendel (end a node's tweens),
// and tweenset … /tweenset (chain the lytween tags between them into one sequence). The renderer
// host registers them into the engine's tag table.
#pragma once

namespace velmora {

class CRendererHost;

void registerTweenTags(CRendererHost& host);

}  // namespace velmora
