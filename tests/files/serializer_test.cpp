/*
 * Tests CSerializer's block format and its reader. A block starts with a 32-bit little-endian
 * count of indexed fields, then an id and an offset for each field, then the data; a value written
 * with id 0 is not indexed. ISerializable types such as Point write and read their fields by id
 * through the same calls. Readers find fields by id in any order and leave a target unchanged when
 * its id is absent. Damaged blocks end decoding.
 */
#include "files/serializer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora {
namespace {

// Copies the bytes into a vector so gtest can compare and print them.
std::vector<std::uint8_t> bytesOf(const CMemory& memory) {
  return std::vector<std::uint8_t>(memory.data(), memory.data() + memory.size());
}

struct Point : ISerializable {
  std::int32_t x = 0;
  std::string label;
  void save(CSerializer& s) const override {
    s.write(1, x);
    s.write(2, label);
  }
  void load(CSerializer& s) override {
    s.read(1, x);
    s.read(2, label);
  }
};

TEST(Serializer, BlockWithoutIndexedFieldsIsCountThenData) {
  CSerializer s;
  s.beginWrite();
  s.write(0, std::int32_t{7});
  // Id 0 gets no index entry: count 0, then 7 as four little-endian bytes.
  EXPECT_EQ(bytesOf(s.finish()), (std::vector<std::uint8_t>{0, 0, 0, 0, 7, 0, 0, 0}));
}

TEST(Serializer, IndexedTextFieldOffsetCountsTheIndex) {
  CSerializer s;
  s.beginWrite();
  s.write(3, std::string("abc"));
  // Count 1, entry (id 3, offset 12), then the length 3 and "abc". The offset is 4 count bytes
  // plus 8 index bytes, so it is measured from the block start.
  EXPECT_EQ(bytesOf(s.finish()), (std::vector<std::uint8_t>{1, 0, 0, 0, 3, 0, 0, 0, 12, 0, 0, 0, 3,
                                                            0, 0, 0, 'a', 'b', 'c'}));
}

TEST(Serializer, EmptyListIsOneZeroCount) {
  CSerializer s;
  s.beginWrite();
  s.write(0, std::vector<std::int32_t>{});
  // An empty vector is written as a single zero count with no items.
  EXPECT_EQ(bytesOf(s.finish()), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Serializer, RoundTripOfEveryValueKindFoundById) {
  CSerializer w;
  w.beginWrite();
  Point p;
  p.x = -5;
  p.label = "tag";
  // The empty string and empty list check that zero lengths round-trip.
  std::map<std::string, std::vector<std::string>> table{{"b", {"x", ""}}, {"a", {}}};
  w.write(5, table);
  w.write(2, true);
  w.write(9, p);
  w.write(4, std::pair<std::uint32_t, std::uint8_t>(0xDEADBEEF, 200));
  w.write(7, std::deque<Point>{p, p});
  CMemory block = w.finish();

  CSerializer r;
  ASSERT_TRUE(r.begin(block));
  // Read in another order than written: fields are found through the index.
  std::pair<std::uint32_t, std::uint8_t> pair;
  Point q;
  bool flag = false;
  std::map<std::string, std::vector<std::string>> table2;
  std::deque<Point> points;
  EXPECT_TRUE(r.read(9, q));
  EXPECT_TRUE(r.read(4, pair));
  EXPECT_TRUE(r.read(2, flag));
  EXPECT_TRUE(r.read(5, table2));
  EXPECT_TRUE(r.read(7, points));
  EXPECT_EQ(q.x, -5);
  EXPECT_EQ(q.label, "tag");
  EXPECT_EQ(pair.first, 0xDEADBEEFu);
  EXPECT_EQ(pair.second, 200);
  EXPECT_TRUE(flag);
  EXPECT_EQ(table2, table);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].label, "tag");
  // No read reached past the end of the block.
  EXPECT_FALSE(r.damaged());
}

TEST(Serializer, AbsentFieldLeavesTargetUnchanged) {
  CSerializer w;
  w.beginWrite();
  w.write(1, std::int32_t{1});
  CSerializer r;
  ASSERT_TRUE(r.begin(w.finish()));
  std::int32_t target = 42;
  // A missing id returns false, keeps the 42, and is not damage.
  EXPECT_FALSE(r.read(9, target));
  EXPECT_EQ(target, 42);
  EXPECT_FALSE(r.damaged());
}

TEST(Serializer, TruncatedBlocksNeverReadPastTheEnd) {
  CSerializer w;
  w.beginWrite();
  w.write(1, std::string("hello world"));
  w.write(2, std::vector<std::string>{"a", "bb", "ccc"});
  CMemory whole = w.finish();
  // Every prefix of the block decodes without reading outside it.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    CMemory cut = CMemory::copyOf(whole.data(), length);
    CSerializer r;
    r.begin(cut);
    std::string text;
    std::vector<std::string> list;
    r.read(1, text);
    r.read(2, list);
    // A cut list can hold no more than the three items written.
    EXPECT_LE(list.size(), 3u);
  }
}

TEST(Serializer, HugeCountsAndLengthsEndDecoding) {
  // index count 0, then a list count of 0xFFFFFFFF with nothing after it
  const std::uint8_t list[] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  CSerializer r;
  ASSERT_TRUE(r.begin(CMemory::copyOf(list, sizeof list)));
  std::vector<std::int32_t> items;
  // The count claims 0xFFFFFFFF items with no bytes after it, so the read fails, marks the block
  // damaged and leaves items empty.
  EXPECT_FALSE(r.read(0, items));
  EXPECT_TRUE(r.damaged());
  EXPECT_TRUE(items.empty());

  const std::uint8_t index[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2};
  CSerializer r2;
  // Little-endian FF FF FF 7F is an index count of 0x7FFFFFFF, far more than fits in 6 bytes, so
  // begin fails.
  EXPECT_FALSE(r2.begin(CMemory::copyOf(index, sizeof index)));
}

}  // namespace
}  // namespace velmora
