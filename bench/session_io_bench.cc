// Reading a long data file through the real file system, record by record,
// and the answer conversions every dialogue question goes through.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix_file_system.h"
#include "session/qa.h"

namespace {

// A DOS text file of `lines` pairs in a temporary file, removed at the end.
class DataFile {
 public:
  explicit DataFile(int lines) {
    char name[] = "/tmp/trellis-bench-XXXXXX";
    const int fd = ::mkstemp(name);
    path_ = name;
    std::FILE* f = ::fdopen(fd, "wb");
    for (int i = 0; i < lines; ++i) std::fprintf(f, "%d.25 %d.5E-1\r\n", i, i % 97);
    std::fputc('\x1a', f);
    std::fclose(f);
  }
  ~DataFile() { std::remove(path_.c_str()); }
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void BM_ReadDosTextFile(benchmark::State& state) {
  const DataFile file(static_cast<int>(state.range(0)));
  trellis::PosixFileSystem files;
  std::string record;
  for (auto _ : state) {
    auto source = files.openText(file.path());
    std::size_t count = 0;
    while (source->nextRecord(record) == trellis::ReadStatus::ok) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDosTextFile)->Arg(1000)->Arg(100000);

void BM_ConvertRealAnswer(benchmark::State& state) {
  std::string answer = "  -1.25E+03";
  answer.resize(127, ' ');
  std::array<float, 1> value{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(trellis::convertReals(answer, value));
  }
}
BENCHMARK(BM_ConvertRealAnswer);

void BM_ConvertIntegerAnswer(benchmark::State& state) {
  std::string answer = " 7";
  answer.resize(127, ' ');
  for (auto _ : state) {
    benchmark::DoNotOptimize(trellis::convertInteger(answer, 2));
  }
}
BENCHMARK(BM_ConvertIntegerAnswer);

}  // namespace
