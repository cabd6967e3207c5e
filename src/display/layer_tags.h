// The layer tags: lyc (create an image layer), lyprop (set properties), lydel and animedel
// (delete a node with everything under it). The renderer host registers them into the engine's
// tag table.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_block.h"

namespace velmora {

class CRendererHost;

void registerLayerTags(CRendererHost& host);

void lycTag(CRendererHost& host, const CScriptBlock& block, bool replay);
void lypropTag(CRendererHost& host, const CScriptBlock& block, bool replay);
void lydelTag(CRendererHost& host, const CScriptBlock& block, bool replay);

// The blank-surface colour of `lyc`: leading hexadecimal digits of the text (none: 0).
std::uint32_t parseHexColor(const std::string& text);

}  // namespace velmora
