#include "app/platform/headless/headless_host.h"

#include <cstdio>

namespace velmora {

void CHeadlessHost::messageBox(const std::string& utf8Caption, const std::string& utf8Text) {
  if (utf8Caption.empty()) {
    std::fprintf(stderr, "%s\n", utf8Text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
  }
  std::fflush(stderr);
}

}  // namespace velmora
