// The system functions of the var tag: `[var system=NAME name=RESULT ...]` runs the function NAME
// with the tag's parameters and writes its results into variables named after RESULT. This
// library holds the functions that need nothing but variables, text and files; functions that
// read the display, the sound or the backlog are added by the engine above it (see
// engine/var_tags.cpp), looked up before this table.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "script/script_parameters.h"
#include "variables/system_function_host.h"
#include "variables/velmora_variables.h"

namespace velmora {

// One call of a system function: the tag's parameters, the engine's variable store and the host.
class CSystemCall {
 public:
  using Parameters = CScriptParameters;

  CSystemCall(const Parameters& parameters, CVelmoraVariables& variables, ISystemFunctionHost& host)
      : m_parameters(parameters), m_variables(variables), m_host(host) {}

  bool has(const std::string& key) const { return m_parameters.count(key) != 0; }
  // The parameter's text; empty when the tag does not have it.
  const std::string& text(const std::string& key) const;
  // The parameter's text, or `fallback` when the tag does not have it. A copy, so that a
  // temporary fallback cannot leave a dangling reference behind.
  std::string text(const std::string& key, const std::string& fallback) const;
  // The parameter's integer value, read like a variable's text (CVariant::getInt); 0 when absent.
  std::int32_t number(const std::string& key) const;
  // "on": present and not "0".
  bool isOn(const std::string& key) const;

  // The value of `name`: the variable receiving the result, or the prefix of its suffixed names.
  const std::string& resultName() const { return text("name"); }
  // Results go to the store's main map, even inside a macro. A text longer than
  // CCompute::kMaxTextLength is reported and not written.
  void setResult(std::int32_t number) { m_variables.setInt(resultName(), number); }
  void setResult(const std::string& text);
  // name.suffix, as arrays and records use it.
  void setResult(const std::string& suffix, std::int32_t number);
  void setResult(const std::string& suffix, const std::string& text);

  CVelmoraVariables& variables() { return m_variables; }
  ISystemFunctionHost& host() { return m_host; }

 private:
  static const std::string kEmpty;

  const Parameters& m_parameters;
  CVelmoraVariables& m_variables;
  ISystemFunctionHost& m_host;
};

// The warning of a var result beyond CCompute::kMaxTextLength.
extern const char kTextTooLongResultMessage[];

using SystemFunction = void (*)(CSystemCall& call);

// The function of that name in this library's table, or null.
SystemFunction findSystemFunction(const std::string& name);

// The functions, grouped by the file that implements them.
// var_functions_variables.cpp
void systemVarExist(CSystemCall& call);
void systemDelete(CSystemCall& call);
void systemArray(CSystemCall& call);
void systemRandom(CSystemCall& call);
// var_functions_text.cpp
void systemLength(CSystemCall& call);
void systemFind(CSystemCall& call);
void systemSubstr(CSystemCall& call);
void systemImplode(CSystemCall& call);
void systemExplode(CSystemCall& call);
// var_functions_encoding.cpp
void systemConvertEncoding(CSystemCall& call);
void systemToUtf8(CSystemCall& call);
void systemToSjis(CSystemCall& call);
void systemCharacterReferenceToUtf8(CSystemCall& call);
void systemUrlEncode(CSystemCall& call);
void systemUrlDecode(CSystemCall& call);
void systemBase64Encode(CSystemCall& call);
void systemHmacSha1Base64(CSystemCall& call);
// var_functions_system.cpp
void systemDate(CSystemCall& call);
void systemUnixTime(CSystemCall& call);
void systemOs(CSystemCall& call);
// var_functions_files.cpp
void systemFileExist(CSystemCall& call);
void systemFileUpdateTime(CSystemCall& call);
void systemFileCrc(CSystemCall& call);

}  // namespace velmora
