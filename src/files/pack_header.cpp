#include "files/pack_file.h"

namespace velmora {

// The header is written without field ids: inside an archive index its three values simply
// follow the (empty) index table of the nested block, and readers take them in order.
void CPackFile::CHeader::save(CSerializer& serializer) const {
  serializer.write(0, archivePath);
  serializer.write(0, offset);
  serializer.write(0, size);
}

void CPackFile::CHeader::load(CSerializer& serializer) {
  serializer.read(0, archivePath) && serializer.read(0, offset) && serializer.read(0, size);
}

}  // namespace velmora
