// The name -> function table of the system functions this library implements, and the small
// parameter readers every function shares.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "variables/system_functions.h"
#include "variables/variant.h"

namespace velmora {

const std::string CSystemCall::kEmpty;

const std::string& CSystemCall::text(const std::string& key) const {
  auto found = m_parameters.find(key);
  return found == m_parameters.end() ? kEmpty : found->second;
}

std::string CSystemCall::text(const std::string& key, const std::string& fallback) const {
  auto found = m_parameters.find(key);
  return found == m_parameters.end() ? fallback : found->second;
}

std::int32_t CSystemCall::number(const std::string& key) const {
  return CVariant::parseText(text(key));
}

bool CSystemCall::isOn(const std::string& key) const {
  auto found = m_parameters.find(key);
  return found != m_parameters.end() && found->second != "0";
}

const char kTextTooLongResultMessage[] =
    "文字列の長さが上限(64MiB)を超えるため、結果は書き込まれません。";

void CSystemCall::setResult(const std::string& text) {
  if (text.size() > CCompute::kMaxTextLength) {
    m_host.warn(kTextTooLongResultMessage);
    return;
  }
  m_variables.setString(resultName(), text);
}

void CSystemCall::setResult(const std::string& suffix, std::int32_t number) {
  m_variables.setInt(resultName() + "." + suffix, number);
}

void CSystemCall::setResult(const std::string& suffix, const std::string& text) {
  if (text.size() > CCompute::kMaxTextLength) {
    m_host.warn(kTextTooLongResultMessage);
    return;
  }
  m_variables.setString(resultName() + "." + suffix, text);
}

namespace {

struct SystemFunctionEntry {
  std::string_view name;
  SystemFunction function;
};

// Sorted by name for the binary search below. The functions that read the window, the message
// layers, the backlog, layers, sounds and fonts (screen_width, screen_height, fullscreen,
// minimize, get_message_layer_width, get_message_layer_height, get_message_tags,
// get_backlog_size, get_backlog_tags, get_layer_info, get_sound_info, get_font) belong to the
// engine and are looked up there first.
constexpr SystemFunctionEntry kSystemFunctions[] = {
    {"array", systemArray},
    {"base64_encode", systemBase64Encode},
    {"character_reference_to_utf8", systemCharacterReferenceToUtf8},
    {"convert_encoding", systemConvertEncoding},
    {"date", systemDate},
    {"delete", systemDelete},
    {"explode", systemExplode},
    {"file_crc", systemFileCrc},
    {"file_exist", systemFileExist},
    {"file_update_time", systemFileUpdateTime},
    {"find", systemFind},
    {"hmac_sha1_base64", systemHmacSha1Base64},
    {"implode", systemImplode},
    {"length", systemLength},
    {"os", systemOs},
    {"random", systemRandom},
    {"substr", systemSubstr},
    {"to_sjis", systemToSjis},
    {"to_utf8", systemToUtf8},
    {"unixtime", systemUnixTime},
    {"url_decode", systemUrlDecode},
    {"url_encode", systemUrlEncode},
    {"var_exist", systemVarExist},
};

constexpr bool isSortedByName() {
  for (std::size_t i = 1; i < std::size(kSystemFunctions); ++i) {
    if (!(kSystemFunctions[i - 1].name < kSystemFunctions[i].name)) return false;
  }
  return true;
}
static_assert(isSortedByName(), "the system function table must stay sorted by name");

}  // namespace

SystemFunction findSystemFunction(const std::string& name) {
  auto first = std::begin(kSystemFunctions);
  auto last = std::end(kSystemFunctions);
  auto found = std::lower_bound(
      first, last, std::string_view(name),
      [](const SystemFunctionEntry& entry, std::string_view key) { return entry.name < key; });
  if (found == last || found->name != name) return nullptr;
  return found->function;
}

}  // namespace velmora
