#include "engine/engine_host.h"

namespace velmora {

void IEngineHost::writeConsole(const std::string& utf8Line) {
  services().writeConsole(utf8Line);
}

void IEngineHost::openAddress(const std::string& address) {
  // A program that cannot be started leaves nothing to report: the tag has no result.
  (void)services().spawnProcess({"xdg-open", address});
}

std::unique_ptr<INativeLibrary> IEngineHost::loadLibrary(const std::string& path) {
  return services().loadLibrary(path);
}

}  // namespace velmora
