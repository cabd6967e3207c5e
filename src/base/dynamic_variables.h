// CDynamicVariables: the process-wide settings store. Keys are byte strings compared exactly;
// each key holds a boolean, a 32-bit integer, a string or a string map, and is always read with
// the type it was written with. It is filled once at start-up (command line, paths, the "ini."
// keys of system.ini, the save directory) and read by key everywhere else.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

namespace velmora {

using StringMap = std::map<std::string, std::string>;

class CDynamicVariables {
 public:
  // Reading a key with a type other than the one it holds is a programming error.
  class TypeError : public std::logic_error {
   public:
    using std::logic_error::logic_error;
  };

  using Value = std::variant<bool, std::int32_t, std::string, StringMap>;

  // The one instance of the process, created on first use.
  static CDynamicVariables& instance();
  // Ends the process's instance (shutdown); the next access starts an empty store.
  static void destroy();

  void setBool(const std::string& key, bool value) { m_values[key] = value; }
  void setInt(const std::string& key, std::int32_t value) { m_values[key] = value; }
  void setString(const std::string& key, std::string value) { m_values[key] = std::move(value); }
  void setStringMap(const std::string& key, StringMap value) { m_values[key] = std::move(value); }

  // Absent keys read as false, 0, "" or an empty map; reading never inserts.
  bool getBool(const std::string& key) const { return get<bool>(key); }
  std::int32_t getInt(const std::string& key) const { return get<std::int32_t>(key); }
  std::string getString(const std::string& key) const { return get<std::string>(key); }
  StringMap getStringMap(const std::string& key) const { return get<StringMap>(key); }

  bool contains(const std::string& key) const { return m_values.count(key) != 0; }
  const std::map<std::string, Value>& all() const { return m_values; }
  void clear() { m_values.clear(); }

 private:
  template <class T>
  T get(const std::string& key) const {
    auto found = m_values.find(key);
    if (found == m_values.end()) return T{};
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    throw TypeError("settings key \"" + key + "\" read with the wrong type");
  }

  std::map<std::string, Value> m_values;
};

// Shorthand for the process's settings store.
inline CDynamicVariables& settings() {
  return CDynamicVariables::instance();
}

}  // namespace velmora
