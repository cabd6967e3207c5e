// Builds small .rft files for the tests: a signature, the dense index of the variant's ranges
// and the given entries (PNG glyph images made in memory, or settings texts).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;

// A greyscale (coverage) PNG of width x height with the given samples, row by row.
Bytes coveragePng(int width, int height, const Bytes& samples);
// An Argb32 PNG from B, G, R, A samples.
Bytes colourPng(int width, int height, const Bytes& samples);

// `signature` is "rft0" to "rft3"; `unicode` picks the UTF-16 ranges of rft3. Codes outside the
// variant's ranges are left out; every other index pair stays (0, 0) (an empty entry).
Bytes buildRft(const std::string& signature, bool unicode,
               const std::map<std::uint32_t, Bytes>& entries);

inline Bytes textBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace velmora::testing
