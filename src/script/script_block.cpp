#include "script/script_block.h"

namespace velmora {

namespace {

enum FieldId : std::uint32_t {
  kFieldOldLayout = 1,
  kFieldLine = 2,
  kFieldName = 3,
  kFieldParameters = 4,
};

}  // namespace

std::string CScriptBlock::get(const std::string& key, const std::string& fallback) const {
  auto found = parameters.find(key);
  return found == parameters.end() ? fallback : found->second;
}

void CScriptBlock::save(CSerializer& serializer) const {
  serializer.write(kFieldLine, line);
  serializer.write(kFieldName, name);
  serializer.write(kFieldParameters, parameters);
}

void CScriptBlock::load(CSerializer& serializer) {
  serializer.read(kFieldLine, line);
  serializer.read(kFieldName, name);
  serializer.read(kFieldParameters, parameters);
  // Older save files stored a text run's text in the name and marked such blocks with field 1.
  std::int32_t oldLayout = -1;
  if (serializer.read(kFieldOldLayout, oldLayout) && oldLayout == 0) {
    parameters["data"] = name;
    name = "print";
  }
}

}  // namespace velmora
