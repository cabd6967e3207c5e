#include "app/boot.h"

namespace velmora {

int runProcess(int, char**) { return 0; }

}  // namespace velmora
