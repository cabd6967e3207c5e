// System functions on texts and arrays: length, find, substr, implode, explode.
#include <cstdint>
#include <limits>
#include <map>
#include <string>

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

// Whether `name` is `array` "." and the decimal form of an index below `count` (as
// std::to_string writes it: no sign, no leading zero); the index goes to `index`.
bool isElementName(const std::string& name, const std::string& array, std::int32_t count,
                   std::int32_t& index) {
  const std::size_t start = array.size() + 1;
  if (name.size() <= start || name.size() - start > 10 ||
      name.compare(0, array.size(), array) != 0 || name[array.size()] != '.')
    return false;
  if (name[start] == '0' && name.size() != start + 1) return false;
  std::int64_t value = 0;
  for (std::size_t i = start; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + (name[i] - '0');
  }
  if (value >= count) return false;
  index = static_cast<std::int32_t>(value);
  return true;
}

// The texts of the elements array.0 ... array.(count - 1) that exist, by index, as the store's
// lookup reads them (the current local frame before the main map). The work is bounded by the
// number of variables, not by `count`: a small count is looked up index by index, a larger one
// is found by walking the variables.
std::map<std::int32_t, std::string> existingElements(CVelmoraVariables& store,
                                                     const std::string& array, std::int32_t count) {
  std::map<std::int32_t, std::string> elements;
  CVelmoraVariables* frame = store.currentLocalFrame();
  const std::size_t variables = store.variables().size() + (frame ? frame->variables().size() : 0);
  if (static_cast<std::uint64_t>(count) <= variables) {
    for (std::int32_t i = 0; i < count; ++i) {
      if (const CVariant* value = store.find(array + "." + std::to_string(i)))
        elements.emplace(i, value->text());
    }
    return elements;
  }
  std::int32_t index = 0;
  for (const CVariables* map :
       {static_cast<const CVariables*>(&store), static_cast<const CVariables*>(frame)}) {
    if (map == nullptr) continue;
    for (const auto& [name, value] : map->variables()) {
      if (isElementName(name, array, count, index) && elements.count(index) == 0)
        elements.emplace(index, store.find(name)->text());
    }
  }
  return elements;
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
  if (count <= 0) {
    call.setResult(std::string());
    return;
  }
  // The size is script data: the delimiters alone may already be too long, and the elements
  // are found among the variables that exist, never by counting up to the size.
  const std::uint64_t delimiters = static_cast<std::uint64_t>(count) - 1;
  std::uint64_t length = delimiters * delimiter.size();
  if (length > CCompute::kMaxTextLength) {
    call.host().warn(kTextTooLongResultMessage);
    return;
  }
  const std::map<std::int32_t, std::string> elements =
      existingElements(call.variables(), array, count);
  for (const auto& [index, text] : elements) length += text.size();
  if (length > CCompute::kMaxTextLength) {
    call.host().warn(kTextTooLongResultMessage);
    return;
  }
  std::string joined;
  joined.reserve(static_cast<std::size_t>(length));
  // Element i follows i delimiters; missing elements are empty.
  std::uint64_t written = 0;
  auto delimitUpTo = [&](std::uint64_t wanted) {
    if (delimiter.empty()) return;
    for (; written < wanted; ++written) joined += delimiter;
  };
  for (const auto& [index, text] : elements) {
    delimitUpTo(static_cast<std::uint64_t>(index));
    joined += text;
  }
  delimitUpTo(delimiters);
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
