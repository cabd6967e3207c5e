// Fuzz target: the URL parser and the resolution of redirect locations. The text is copied
// into a buffer of exactly its size; whatever parses must give a target and a Host value free of
// control bytes, which is what keeps a URL from adding lines to a request.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "net/url.h"

namespace {

void checkClean(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == ' ') __builtin_trap();
  }
}

void check(const velmora::CUrl& url) {
  checkClean(url.target());
  checkClean(url.hostLine());
  if (url.host().empty() || url.port() == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> text(new char[size ? size : 1]);
  if (size) std::memcpy(text.get(), data, size);
  const std::string_view input(text.get(), size);
  velmora::CUrl url;
  if (!url.parse(input)) check(url);
  velmora::CUrl base;
  if (base.parse("http://base.test:8080/dir/page?q")) __builtin_trap();
  velmora::CUrl resolved;
  if (!base.resolve(input, resolved)) check(resolved);
  return 0;
}
