// CVariables: the plain variable map, name -> CVariant. Names are byte strings compared exactly;
// a dot has no meaning to the map itself except for erase, which removes "array" families
// (name.0, name.1, ..., name.size) by prefix.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "variables/variant.h"

namespace velmora {

class CVariables {
 public:
  using Map = std::unordered_map<std::string, CVariant>;

  CVariables() = default;
  virtual ~CVariables() = default;
  CVariables(const CVariables&) = delete;
  CVariables& operator=(const CVariables&) = delete;

  // The stored value, or null when the name is not defined.
  virtual CVariant* find(const std::string& name);
  // 0 when the name is not defined.
  virtual std::int32_t getInt(const std::string& name);
  // Empty when the name is not defined.
  virtual std::string getString(const std::string& name);
  // Create the variable when needed and store the value. Both return false (they cannot fail).
  virtual bool setInt(const std::string& name, std::int32_t number);
  virtual bool setString(const std::string& name, const std::string& text);
  // An empty name removes everything; an existing name removes that variable only; any other
  // name removes every variable that begins with the name and a dot.
  virtual void erase(const std::string& name);

  // The map of this store itself, without any local frame.
  const Map& variables() const { return m_variables; }

 protected:
  CVariant* findOwn(const std::string& name);

  Map m_variables;
};

}  // namespace velmora
