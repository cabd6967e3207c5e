// Process entry point.
#include "app/boot.h"

int main(int argc, char** argv) {
  return velmora::runProcess(argc, argv);
}
