// System functions on texts and arrays: length, find, substr, implode, explode.
#include <limits>

#include "variables/system_functions.h"
#include "variables/text_functions.h"

namespace velmora {

namespace {

constexpr char kNegativeSubstrMessage[] =
    "positionパラメータまたはlengthパラメータに負の値が設定されています。";
constexpr char kSubstrOverflowMessage[] =
    "positionパラメータとlengthパラメータの合計が、sourceパラメータの長さを超えています。";

// A byte count or offset as a script integer; texts longer than 2 GiB do not occur in scripts,
// but a count is never allowed to come out negative.
std::int32_t toScriptInt(std::size_t value) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(value < kMax ? value : kMax);
}

}  // namespace

void systemLength(CSystemCall& call) {
  call.setResult(toScriptInt(call.text("source").size()));
}

void systemFind(CSystemCall& call) {
  const std::size_t at = call.text("source").find(call.text("string"));
  call.setResult(at == std::string::npos ? -1 : toScriptInt(at));
}

void systemSubstr(CSystemCall& call) {
  const std::string& source = call.text("source");
  const std::int32_t position = call.number("position");
  const std::int32_t length = call.number("length");
  if (position < 0 || length < 0) {
    call.host().warn(kNegativeSubstrMessage);
    return;
  }
  // Both are at most 2^31 - 1, so their sum is exact in 64 bits.
  if (std::int64_t(position) + std::int64_t(length) > std::int64_t(source.size())) {
    call.host().warn(kSubstrOverflowMessage);
    return;
  }
  call.setResult(
      source.substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)));
}

void systemImplode(CSystemCall& call) {
  if (!call.has("source")) return;
  const std::string& array = call.text("source");
  const std::string delimiter = call.text("delimiter", ",");
  const std::int32_t count = call.variables().getInt(array + ".size");
  std::string joined;
  for (std::int32_t i = 0; i < count; ++i) {
    if (i > 0) joined += delimiter;
    joined += call.variables().getString(array + "." + std::to_string(i));
  }
  call.setResult(joined);
}

void systemExplode(CSystemCall& call) {
  if (!call.has("source")) return;
  const std::vector<std::string> elements =
      explodeText(call.text("source"), call.text("delimiter", ","), call.text("escape", "\\"));
  call.setResult("size", toScriptInt(elements.size()));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    call.setResult(std::to_string(i), elements[i]);
  }
}

}  // namespace velmora
