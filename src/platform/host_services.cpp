/*
 * Null host services: spawnProcess reports failure by returning true, written text is discarded,
 * and no library is ever loaded.
 */
#include "platform/host_services.h"

namespace velmora {

bool CNullHostServices::spawnProcess(const std::vector<std::string>& /*arguments*/) {
  return true;
}

void CNullHostServices::writeConsole(const std::string& /*utf8Text*/) {}

void CNullHostServices::writeError(const std::string& /*utf8Text*/) {}

std::unique_ptr<INativeLibrary> CNullHostServices::loadLibrary(const std::string& /*path*/) {
  return nullptr;
}

}  // namespace velmora
