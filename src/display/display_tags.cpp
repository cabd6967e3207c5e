/*
 * Binds a host to a display tag function, ignoring the engine argument.
 */
#include "display/display_tags.h"

namespace velmora {

TagHandler onHost(CRendererHost& host, DisplayTagFunction function) {
  return [&host, function](CVelmora&, const CScriptBlock& block, bool replay) {
    function(host, block, replay);
  };
}

}  // namespace velmora
