/*
 * Holds the one archive index for the whole process, created on first use.
 */
#include "files/archive_index.h"

namespace velmora {

CArchiveIndex& CArchiveIndex::instance() {
  static CArchiveIndex index;
  return index;
}

}  // namespace velmora
