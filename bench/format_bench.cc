// Records per second of the record readers against a plain strtof loop over
// the same lines, in the same run:
//   free-form reading of two reals per record, and reading under (2F10.3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/editing.h"

namespace {

using namespace trellis;

// Data-file lines as (2F10.3) writes them, which free form reads as well.
const std::vector<std::string>& lines() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    std::uint32_t seed = 1;
    char buffer[64];
    for (int i = 0; i < 4096; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float x = static_cast<float>(seed % 2000000) / 1000.0f - 1000.0f;
      seed = seed * 1664525u + 1013904223u;
      const float y = static_cast<float>(seed % 200000) / 1000.0f;
      std::snprintf(buffer, sizeof buffer, "%10.3f%10.3f", static_cast<double>(x),
                    static_cast<double>(y));
      out.emplace_back(buffer);
    }
    return out;
  }();
  return all;
}

void BM_FreeReadTwoReals(benchmark::State& state) {
  float x = 0, y = 0;
  for (auto _ : state) {
    StringRecordSource source(lines());
    for (std::size_t i = 0; i < lines().size(); ++i) {
      if (freeRead({&x, &y}, source) != ReadStatus::ok) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(x + y);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines().size()));
}
BENCHMARK(BM_FreeReadTwoReals);

void BM_FormatReadTwoF10_3(benchmark::State& state) {
  const FormatSpec spec = *parseFormat("(2F10.3)");
  float x = 0, y = 0;
  for (auto _ : state) {
    StringRecordSource source(lines());
    for (std::size_t i = 0; i < lines().size(); ++i) {
      if (formatRead(spec, {&x, &y}, source) != ReadStatus::ok) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(x + y);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines().size()));
}
BENCHMARK(BM_FormatReadTwoF10_3);

// The baseline: the same records taken from the same kind of source, each
// converted by two strtof calls.
void BM_StrtofTwoReals(benchmark::State& state) {
  float x = 0, y = 0;
  std::string record;
  for (auto _ : state) {
    StringRecordSource source(lines());
    while (source.nextRecord(record) == ReadStatus::ok) {
      char* end = nullptr;
      x = std::strtof(record.c_str(), &end);
      y = std::strtof(end, &end);
    }
    benchmark::DoNotOptimize(x + y);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines().size()));
}
BENCHMARK(BM_StrtofTwoReals);

}  // namespace
