// How long one typical script condition takes to evaluate against a populated variable store:
// the dispatcher evaluates every "$" parameter and every if/elseif/loop condition this way, so
// the figure bounds how many conditions a frame can afford.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "variables/velmora_variables.h"

namespace {

using velmora::CVelmoraVariables;

// A store the size of a mid-sized game's: a few thousand game, global, system and array
// variables, with a macro frame on the stack.
void populate(CVelmoraVariables& store) {
  store.addQuoteCharacter('\'');
  for (int i = 0; i < 2000; ++i) store.setInt("f.flag" + std::to_string(i), i % 2);
  for (int i = 0; i < 500; ++i) store.setString("g.seen" + std::to_string(i), "1");
  for (int i = 0; i < 200; ++i) {
    store.setString("f.inventory." + std::to_string(i) + ".name", "item" + std::to_string(i));
  }
  store.setInt("f.inventory.size", 200);
  store.setInt("f.count", 5);
  store.setInt("g.flag", 1);
  store.setInt("f.route", 2);
  store.setInt("f.i", 17);
  store.setString("f.name", "alice");
  store.setString("s.status.automode", "0");
  store.setInt("s.bgmvol", 800);
  store.pushLocalFrame().setString("mp.target", "bg");
}

const std::vector<std::string>& conditions() {
  static const std::vector<std::string> list = {
      "f.count >= 3 && g.flag == 1",
      "f.name == 'alice'",
      "f.name != 'bob' && f.route == 2",
      "f.count * 10 + 5",
      "(f.count + 1) * 2 - f.i % 7",
      "f.inventory.(f.i).name == 'item17'",
      "s.status.automode == 0 || s.bgmvol > 500",
      "mp.target + '_layer'",
      "f.flag1999",
      "1",
  };
  return list;
}

// One pass over the whole set; reported per single condition.
void BM_TypicalConditions(benchmark::State& state) {
  CVelmoraVariables store;
  populate(store);
  const auto& list = conditions();
  for (auto _ : state) {
    for (const std::string& condition : list) benchmark::DoNotOptimize(store.compute(condition));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_TypicalConditions);

// Each condition on its own, to see which forms cost most.
void BM_Condition(benchmark::State& state) {
  CVelmoraVariables store;
  populate(store);
  const std::string& condition = conditions()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(condition);
  for (auto _ : state) benchmark::DoNotOptimize(store.compute(condition));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Condition)->DenseRange(0, 9);

}  // namespace

BENCHMARK_MAIN();
