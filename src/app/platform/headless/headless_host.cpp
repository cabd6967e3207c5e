/*
 * Turns a message box into one error line, prefixed by "caption: " unless the caption is empty.
 */
#include "app/platform/headless/headless_host.h"

namespace velmora {

void CHeadlessHost::messageBox(const std::string& utf8Caption, const std::string& utf8Text) {
  m_services.writeError(utf8Caption.empty() ? utf8Text + "\n"
                                            : utf8Caption + ": " + utf8Text + "\n");
}

}  // namespace velmora
