// Reading tag.ini through the file layer lives apart from the parser, so that programs which
// hand the parser their own definitions do not need the file layer.
#include "files/pack_file.h"
#include "script/velmora_parser.h"

namespace velmora {

std::shared_ptr<const CIni> loadTagDefinitions() {
  CMemory contents;
  if (readGameFile("tag.ini", contents)) return nullptr;
  auto definitions = std::make_shared<CIni>();
  definitions->parse(reinterpret_cast<const char*>(contents.data()), contents.size());
  return definitions;
}

CVelmoraParser::CVelmoraParser() : CVelmoraParser(loadTagDefinitions()) {}

}  // namespace velmora
