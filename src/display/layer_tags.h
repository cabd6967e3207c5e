// The layer tags: lyc (create an image layer), lyprop (set properties), lydel and animedel
// (delete a node with everything under it). Their family function is in display/display_tags.h.
#pragma once

#include "script/script_block.h"

namespace velmora {

class CRendererHost;

// Deletes the node `id` names with everything under it and forgets their records; a tween that
// deletes its node at the end runs it too.
void lydelTag(CRendererHost& host, const CScriptBlock& block, bool replay);

}  // namespace velmora
