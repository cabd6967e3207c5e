// The tag table: a name is declared once, a family is added entry by entry, and the required
// parameters of an entry are checked by presence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tags/tag_table.h"

namespace velmora {
namespace {

// Two handlers of the same type, told apart only by address.
void firstHandler(CVelmora&, const CScriptBlock&, bool) {}
void secondHandler(CVelmora&, const CScriptBlock&, bool) {}

bool runsFirstHandler(const STagEntry& entry) {
  // `std::function::target` yields the stored function pointer only when the handler holds exactly
  // that type, as every entry in these tests does.
  return *entry.handler.target<void (*)(CVelmora&, const CScriptBlock&, bool)>() == firstHandler;
}

TEST(TagTable, AddRefusesANameThatIsDeclaredAndKeepsTheFirstEntry) {
  CTagTable table;
  // `add` returns false when it adds. A second entry under a taken name returns true and leaves
  // the first entry whole: its handler, owner and required names.
  EXPECT_FALSE(table.add(STagEntry{"wait", firstHandler, {"time"}, "engine/run_mode_tags"}));
  EXPECT_TRUE(table.add(STagEntry{"wait", secondHandler, {}, "display/layer_tags"}));

  ASSERT_EQ(table.size(), 1u);
  const STagEntry* entry = table.find("wait");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(runsFirstHandler(*entry));
  EXPECT_EQ(entry->owner, "engine/run_mode_tags");
  EXPECT_EQ(entry->required, (std::vector<std::string>{"time"}));
}

TEST(TagTable, AFamilyWithATakenNameFailsButAddsItsOtherNames) {
  CTagTable table;
  // A family reports true if any of its names is taken, yet still adds the others. Here lyc and
  // lydel join, three entries in all, and jump keeps its first owner.
  EXPECT_FALSE(table.add("engine/flow_tags", {{"jump", firstHandler}}));
  EXPECT_TRUE(table.add(
      "display/layer_tags",
      {{"lyc", secondHandler}, {"jump", secondHandler}, {"lydel", secondHandler, {"id"}}}));

  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.find("jump")->owner, "engine/flow_tags");
  EXPECT_EQ(table.find("lyc")->owner, "display/layer_tags");
  EXPECT_EQ(table.find("lydel")->required, (std::vector<std::string>{"id"}));
}

TEST(TagTable, NamesAreComparedExactly) {
  CTagTable table;
  // "Jump" differs from "jump", so it is added as a new name. Lookups need the exact text: no
  // trimming, prefixes or case folding.
  ASSERT_FALSE(table.add("engine/flow_tags", {{"jump", firstHandler}}));
  EXPECT_FALSE(table.add("engine/flow_tags", {{"Jump", firstHandler}}));
  EXPECT_TRUE(table.contains("jump"));
  EXPECT_FALSE(table.contains("jump "));
  EXPECT_FALSE(table.contains("jum"));
  EXPECT_EQ(table.find("JUMP"), nullptr);
}

TEST(TagTable, RequiredParametersArePresentWhateverTheirValue) {
  // Required names are checked by presence only. Empty values count, and extra parameters are
  // ignored.
  const STagEntry mouse{"mouse", firstHandler, {"left", "top"}, "engine/window_tags"};
  struct SCase {
    const char* what;
    CScriptBlock::Parameters parameters;
    bool complete;
  };
  const SCase cases[] = {
      {"both", {{"left", "1"}, {"top", "2"}}, true},
      {"both empty", {{"left", ""}, {"top", ""}}, true},
      {"both and another", {{"left", "1"}, {"top", "2"}, {"other", "3"}}, true},
      {"no top", {{"left", "1"}}, false},
      {"no left", {{"top", "2"}}, false},
      {"none", {}, false},
  };
  for (const SCase& c : cases) {
    const CScriptBlock block("mouse", c.parameters, 1);
    EXPECT_EQ(hasRequiredParameters(mouse, block), c.complete) << c.what;
  }
  // An entry with no required names is complete for any block.
  const STagEntry free{"wait", firstHandler, {}, "engine/run_mode_tags"};
  EXPECT_TRUE(hasRequiredParameters(free, CScriptBlock("wait", {}, 1)));
}

}  // namespace
}  // namespace velmora
