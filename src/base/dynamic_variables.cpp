#include "base/dynamic_variables.h"

#include <memory>

namespace velmora {

namespace {
// Process-wide by design: the settings store lives from the first argument parsed to shutdown.
std::unique_ptr<CDynamicVariables>& storage() {
  static std::unique_ptr<CDynamicVariables> store;
  return store;
}
}  // namespace

CDynamicVariables& CDynamicVariables::instance() {
  auto& store = storage();
  if (!store) store = std::make_unique<CDynamicVariables>();
  return *store;
}

void CDynamicVariables::destroy() {
  storage().reset();
}

}  // namespace velmora
