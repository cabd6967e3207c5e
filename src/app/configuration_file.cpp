// Reading system.ini through the pack file layer, kept apart from the key table so that the
// conversion rules can be used without the file layer.
#include "app/configuration.h"
#include "files/memory.h"
#include "files/pack_file.h"

namespace velmora {

void loadConfiguration(CDynamicVariables& store) {
  setConfigurationDefaults(store);
  CMemory contents;
  if (readGameFile("system.ini", contents)) return;
  CIni ini;
  ini.parse(reinterpret_cast<const char*>(contents.data()), contents.size());
  overlayConfiguration(ini, store);
}

}  // namespace velmora
