// Parsing speed of the engine's script parser on a generated 10 MB script that mixes tags,
// labels, comments, line tags, Shift_JIS text lines with trail bytes that look like syntax, and
// block structure. Reports bytes per second (MB/s).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "script/character_length.h"
#include "script/velmora_parser.h"

namespace velmora {
namespace {

// Shift_JIS characters, some with the trail bytes 0x5B "[" and 0x5C "\".
const char* const kShiftJisWords[] = {
    "\x82\xb1\x82\xea\x82\xcd",  // これは
    "\x83\x65\x83\x58\x83\x67",  // テスト
    "\x95\x5c\x8e\xa6",          // 表示
    "\x83\x5c\x81\x5b\x83\x58",  // ソース
    "\x81\x75",                  // 「
    "\x81\x76",                  // 」
    "\x81\x41",                  // 、
    "\x81\x42",                  // 。
};

std::string generateScript(std::size_t targetSize) {
  std::mt19937 random(5489);
  std::string script;
  script.reserve(targetSize + 256);
  script += "[&scpsupport mode=add char=\x81\x76 command=@]\n";
  int label = 0;
  while (script.size() < targetSize) {
    switch (random() % 10) {
      case 0:
        script += "*label" + std::to_string(label++) + "\n";
        break;
      case 1:
        script += "[lyc id=bg file=\"bg/room 01.png\" x=0 y=0 alpha=255]\n";
        break;
      case 2:
        script += "[if estimate=\"$f.count<3\"]\n";
        script += "[var name=f.count data=$f.count+1]\n[else]\n[wait time=500]\n[/if]\n";
        break;
      case 3:
        script += "; a comment line for the author\n";
        break;
      case 4:
        script += "wait\n";
        break;
      default: {
        // A text line of Shift_JIS words, sometimes with an inline tag or a click mark.
        const int words = 4 + static_cast<int>(random() % 12);
        for (int i = 0; i < words; ++i) {
          script += kShiftJisWords[random() % std::size(kShiftJisWords)];
          if (random() % 16 == 0) script += "[r]";
        }
        script += (random() % 3 == 0) ? "@\n" : "\n";
        break;
      }
    }
  }
  return script;
}

// A loaded script stays in memory for the engine's life, so freeing the parse result is kept
// out of the measured time.
void parseRepeatedly(benchmark::State& state) {
  static const std::string script = generateScript(10 * 1024 * 1024);
  std::size_t blocks = 0;
  for (auto _ : state) {
    auto parser = std::make_unique<CVelmoraParser>(nullptr);
    parser->setText(script.c_str(), script.size(), kCharsetShiftJis);
    parser->parse();
    blocks = parser->blocks().size();
    benchmark::DoNotOptimize(blocks);
    state.PauseTiming();
    parser.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
  state.counters["blocks"] = static_cast<double>(blocks);
}

// Into fresh memory, as the first load of a script is: glibc gives the freed result back to the
// system after each run, so every run pays for mapping its pages again (which is expensive on
// virtual machines).
void BM_ParseScriptFreshMemory(benchmark::State& state) {
  parseRepeatedly(state);
}
BENCHMARK(BM_ParseScriptFreshMemory)->Unit(benchmark::kMillisecond);

// The parser's own speed: the allocator keeps the memory of the previous run, as a process that
// has loaded scripts before does. Registered last because the setting holds for the process.
void BM_ParseScriptWarmHeap(benchmark::State& state) {
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  parseRepeatedly(state);
}
BENCHMARK(BM_ParseScriptWarmHeap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

BENCHMARK_MAIN();
