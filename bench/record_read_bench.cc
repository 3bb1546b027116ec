// The record readers alone, side by side with plain conversion loops over
// the same records in the same run. Unlike format_bench, the records are
// handed out from a list that is built once, so no run pays for copying the
// list and the ratios show the readers themselves. The last two read a real
// data file through the POSIX text source, as the dialogue and PLOT do.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/editing.h"
#include "platform/posix_file_system.h"

namespace trellis {
namespace {

constexpr int kRecords = 4096;

// Records as a data file holds them: "%.5f %.5f" and "%10.3f%10.3f".
std::vector<std::string> makeRecords(const char* format) {
  std::vector<std::string> out;
  std::uint32_t seed = 1;
  char buffer[64];
  for (int i = 0; i < kRecords; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double x = static_cast<double>(seed % 2000000) / 1000.0 - 1000.0;
    seed = seed * 1664525u + 1013904223u;
    const double y = static_cast<double>(seed % 200000) / 1000.0;
    std::snprintf(buffer, sizeof buffer, format, x, y);
    out.emplace_back(buffer);
  }
  return out;
}

const std::vector<std::string>& freeRecords() {
  static const std::vector<std::string> all = makeRecords("%.5f %.5f");
  return all;
}
const std::vector<std::string>& fixedRecords() {
  static const std::vector<std::string> all = makeRecords("%10.3f%10.3f");
  return all;
}

// Hands out the records of a list it does not own, from the start again
// after each pass.
class HeldRecords final : public RecordSource {
 public:
  explicit HeldRecords(const std::vector<std::string>& records) : records_(records) {}
  ReadStatus nextRecord(std::string& record) override {
    if (next_ == records_.size()) next_ = 0;
    record.assign(records_[next_++]);
    return ReadStatus::ok;
  }

 private:
  const std::vector<std::string>& records_;
  std::size_t next_ = 0;
};

void count(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords);
}

void BM_FreeReadHeld(benchmark::State& state) {
  HeldRecords source(freeRecords());
  float x = 0, y = 0;
  const ReadItem items[] = {&x, &y};
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      if (freeRead(std::span<const ReadItem>(items), source) != ReadStatus::ok) {
        state.SkipWithError("read failed");
      }
    }
    benchmark::DoNotOptimize(x + y);
  }
  count(state);
}
BENCHMARK(BM_FreeReadHeld);

void BM_FormatReadHeld(benchmark::State& state) {
  const FormatSpec spec = *parseFormat("(2F10.3)");
  HeldRecords source(fixedRecords());
  float x = 0, y = 0;
  const ReadItem items[] = {&x, &y};
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      if (formatRead(spec, std::span<const ReadItem>(items), source) != ReadStatus::ok) {
        state.SkipWithError("read failed");
      }
    }
    benchmark::DoNotOptimize(x + y);
  }
  count(state);
}
BENCHMARK(BM_FormatReadHeld);

// The baselines: the same records from the same source, two strtof calls or
// two from_chars calls each.
void BM_StrtofHeld(benchmark::State& state) {
  HeldRecords source(freeRecords());
  std::string record;
  float x = 0, y = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      static_cast<void>(source.nextRecord(record));
      char* end = nullptr;
      x = std::strtof(record.c_str(), &end);
      y = std::strtof(end, &end);
    }
    benchmark::DoNotOptimize(x + y);
  }
  count(state);
}
BENCHMARK(BM_StrtofHeld);

void BM_FromCharsHeld(benchmark::State& state) {
  HeldRecords source(freeRecords());
  std::string record;
  float x = 0, y = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      static_cast<void>(source.nextRecord(record));
      const char* const last = record.data() + record.size();
      const auto first = std::from_chars(record.data(), last, x);
      std::from_chars(first.ptr + 1, last, y);
    }
    benchmark::DoNotOptimize(x + y);
  }
  count(state);
}
BENCHMARK(BM_FromCharsHeld);

// A data file on disk, opened and read to its end as PLOT reads each set.
class DataFile {
 public:
  DataFile() {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) return;
    for (const std::string& record : freeRecords()) std::fprintf(file, "%s\n", record.c_str());
    std::fclose(file);
  }
  ~DataFile() { std::remove(path_.c_str()); }
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_ = "/tmp/trellis_record_read_bench.dat";
};

void BM_FreeReadFile(benchmark::State& state) {
  const DataFile data;
  PosixFileSystem files;
  float x = 0, y = 0;
  const ReadItem items[] = {&x, &y};
  for (auto _ : state) {
    std::unique_ptr<RecordSource> source = files.openText(data.path());
    if (source == nullptr) {
      state.SkipWithError("no data file");
      break;
    }
    while (freeRead(std::span<const ReadItem>(items), *source) == ReadStatus::ok) {
    }
    benchmark::DoNotOptimize(x + y);
  }
  count(state);
}
BENCHMARK(BM_FreeReadFile);

void BM_StrtofFile(benchmark::State& state) {
  const DataFile data;
  float x = 0, y = 0;
  char line[256];
  for (auto _ : state) {
    std::FILE* file = std::fopen(data.path().c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("no data file");
      break;
    }
    while (std::fgets(line, sizeof line, file) != nullptr) {
      char* end = nullptr;
      x = std::strtof(line, &end);
      y = std::strtof(end, &end);
    }
    std::fclose(file);
    benchmark::DoNotOptimize(x + y);
  }
  count(state);
}
BENCHMARK(BM_StrtofFile);

}  // namespace
}  // namespace trellis
