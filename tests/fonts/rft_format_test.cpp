// The .rft index: signatures and the position of each code's pair in the dense code ranges.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fonts/rft_format.h"

namespace velmora {
namespace {

// The digit decides the variant: rft2 reads as variant 1 with colour set, while an unknown digit
// or upper case is rejected. The fourth byte of "pf2\0" is the literal's own null.
TEST(RftFormatTest, Signatures) {
  struct Case {
    const char* bytes;
    std::optional<std::int32_t> variant;
    bool colour;
  };
  const std::vector<Case> cases = {
      {"rft0", 0, false},
      {"rft1", 1, false},
      {"rft2", 1, true},
      {"rft3", 3, false},
      {"rft4", std::nullopt, false},
      {"RFT0", std::nullopt, false},
      {"pf2\0", std::nullopt, false},
  };
  for (const Case& test : cases) {
    std::uint8_t bytes[4];
    // parseRftSignature is given four raw bytes, so each char is copied as an unsigned byte first.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(test.bytes[i]);
    const auto signature = parseRftSignature(bytes);
    // ASSERT stops the test at the first mismatch, since the lines below dereference test.variant.
    ASSERT_EQ(signature.has_value(), test.variant.has_value()) << test.bytes;
    if (!signature) continue;
    EXPECT_EQ(signature->variant, *test.variant) << test.bytes;
    EXPECT_EQ(signature->colour, test.colour) << test.bytes;
  }
}

// A position is 4 signature bytes plus 8 bytes per code in the ranges before it. For variant 0 and
// code 0xE040, 94 + 63 = 157 single-byte codes and 7868 codes from 0x8141 come first, so the
// position is 4 + 8 * 8025 = 64204. Variant 1 starts at 0x8140 and so shifts every later pair by
// one. In rft3, code 0 takes the first slot: 0x21 lands at 12, and the surrogates 0xD800 to 0xDFFF
// have no slot.
TEST(RftFormatTest, IndexPositions) {
  struct Case {
    std::int32_t variant;
    bool unicode;
    std::uint32_t code;
    std::optional<std::uint32_t> position;
  };
  // Range sizes: 94 (0x21-0x7E), 63 (0xA1-0xDF), 7868 or 7869 (from 0x8141 or 0x8140 to
  // 0x9FFC), 2661 (0xE040-0xEAA4), 2493 (0xF040-0xF9FC); Unicode rft3: 1, 94, 55168, 8192.
  const std::vector<Case> cases = {
      {0, false, 0x21, 4},
      {0, false, 0x7E, 4 + 8 * 93},
      {0, false, 0xA1, 4 + 8 * 94},
      {0, false, 0x8140, std::nullopt},
      {0, false, 0x8141, 4 + 8 * 157},
      {0, false, 0xE040, 4 + 8 * (157 + 7868)},
      {0, false, 0xF9FC, 4 + 8 * (157 + 7868 + 2661 + 2492)},
      {1, false, 0x8140, 4 + 8 * 157},
      {1, false, 0x8141, 4 + 8 * 158},
      {1, false, 0xE040, 4 + 8 * (157 + 7869)},
      {1, false, 0xF040, 4 + 8 * (157 + 7869 + 2661)},
      {1, false, 0x20, std::nullopt},
      {1, false, 0x7F, std::nullopt},
      {1, false, 0xE0, std::nullopt},
      {1, false, 0xEAA5, std::nullopt},
      {1, false, 0xF9FD, std::nullopt},
      {1, false, 0, std::nullopt},
      {3, false, 0, 4},
      {3, false, 0x21, 12},
      {3, false, 0x8140, 4 + 8 * 158},
      {3, true, 0, 4},
      {3, true, 0x41, 4 + 8 * (1 + 0x20)},
      {3, true, 0x80, 4 + 8 * 95},
      {3, true, 0x3042, 4 + 8 * (95 + 0x3042 - 0x80)},
      {3, true, 0xD800, std::nullopt},
      {3, true, 0xE000, 4 + 8 * (95 + 55168)},
      {3, true, 0xFFFF, 4 + 8 * (95 + 55168 + 8191)},
      {3, true, 0x10000, std::nullopt},
      {2, false, 0x41, std::nullopt},  // no such variant number
  };
  // The optionals are compared whole, so an expected absence fails if any position comes back.
  for (const Case& test : cases) {
    EXPECT_EQ(rftIndexPosition(test.variant, test.unicode, test.code), test.position)
        << "variant " << test.variant << " unicode " << test.unicode << " code " << std::hex
        << test.code;
  }
}

}  // namespace
}  // namespace velmora
