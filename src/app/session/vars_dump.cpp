/*
 * Builds the vars dump as one string, with each name and value passed through escapeForDump.
 * writeTextFile writes it in one go and is shared with text actions; both report failure as true.
 */
#include "app/session/vars_dump.h"

#include <cstdio>
#include <map>

#include "app/author_switches.h"
#include "variables/velmora_variables.h"

namespace velmora {

std::string formatVariablesDump(const CVelmoraVariables& variables) {
  // std::map orders std::string keys by unsigned byte values, the order the dump promises.
  std::map<std::string, std::string> texts;
  variables.copyAllAsText(texts);
  std::string dump;
  for (const auto& [name, value] : texts) {
    dump += escapeForDump(name);
    dump += '=';
    dump += escapeForDump(value);
    dump += '\n';
  }
  return dump;
}

bool writeVariablesDump(const std::string& path, const CVelmoraVariables& variables) {
  return writeTextFile(path, formatVariablesDump(variables));
}

bool writeTextFile(const std::string& path, const std::string& dump) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return true;
  const bool written = std::fwrite(dump.data(), 1, dump.size(), file) == dump.size();
  const bool closed = std::fclose(file) == 0;
  // Both the byte count and fclose are checked, since buffered data may only fail on close.
  return !(written && closed);
}

}  // namespace velmora
