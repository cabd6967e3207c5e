// CScriptBlock: the parsed-tag record every tag handler receives. A tag keeps its name as written
// (case-sensitive) and its parameters ordered by key; a text run is a block named "print" with
// the parameter "data"; a click mark is a block named "@". The file name is not stored: the
// engine knows which script it executes and combines that with `line` in its messages.
#pragma once

#include <cstdint>
#include <string>

#include "files/serializer.h"
#include "script/script_parameters.h"

namespace velmora {

class CScriptBlock : public ISerializable {
 public:
  using Parameters = CScriptParameters;

  CScriptBlock() = default;
  CScriptBlock(std::string name, Parameters parameters, std::int32_t line)
      : name(std::move(name)), parameters(std::move(parameters)), line(line) {}

  std::string name;
  Parameters parameters;
  // Source line, counted from 1; 0 for blocks the preprocessor generates.
  std::int32_t line = 0;

  bool has(const std::string& key) const { return parameters.count(key) != 0; }
  // The parameter's value, or `fallback` when the block has no such parameter.
  std::string get(const std::string& key, const std::string& fallback = "") const;

  // Field ids: 2 line, 3 name, 4 parameters. A block carrying field 1 with the value 0 comes
  // from an older layout that kept a text run's text in the name; loading converts it.
  void save(CSerializer& serializer) const override;
  void load(CSerializer& serializer) override;

  bool operator==(const CScriptBlock& other) const {
    return name == other.name && parameters == other.parameters && line == other.line;
  }
};

}  // namespace velmora
