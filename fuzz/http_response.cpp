// Fuzz target: the HTTP response parser, fed the input whole and then in pieces whose sizes the
// input's first byte chooses, with small limits so that every limit is reached. Each piece is
// copied into a buffer of exactly its size, so a read past it is caught by the address
// sanitizer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "net/http_response_parser.h"

namespace {

void feedPieces(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  velmora::CHttpResponseParser::SLimits limits;
  limits.maxHeaderLine = 256;
  limits.maxHeaderBytes = 2048;
  limits.maxHeaderCount = 16;
  limits.maxBody = 4096;
  velmora::CHttpResponseParser parser(limits);
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t length = std::min(piece, size - at);
    std::unique_ptr<char[]> copy(new char[length]);
    std::memcpy(copy.get(), data + at, length);
    if (parser.feed(copy.get(), length) != velmora::CHttpResponseParser::EResult::NeedMore) break;
  }
  // Touch what was stored.
  std::size_t total = parser.body().size();
  for (const auto& [name, value] : parser.headers()) total += name.size() + value.size();
  if (total > limits.maxBody + limits.maxHeaderBytes * 2) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  feedPieces(data + 1, size - 1, size);
  feedPieces(data + 1, size - 1, (data[0] & 15) + 1);
  return 0;
}
