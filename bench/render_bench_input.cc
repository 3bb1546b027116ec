// Writes the input of bench/render_compare.sh into a folder: bench.plt,
// BENCH.DRV and the data files set01.dat to set20.dat.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_plot_data.h"

namespace {

// A file that cannot be opened leaves the stream failed, and the write does not clear that, so the
// returned state reports it. Binary mode keeps the bytes free of newline translation.
bool save(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(data, static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_bench_input FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  using namespace trellis::bench;
  const auto driver = benchDriverBytes();
  const auto plot = benchPlotBytes(benchDevice());
  // The && stops at the first save that fails and the loop tests ok as well, so no further file is
  // started after a failure. Files already written stay in the folder.
  bool ok =
      save(folder + "BENCH.DRV", reinterpret_cast<const char*>(driver.data()), driver.size()) &&
      save(folder + "bench.plt", reinterpret_cast<const char*>(plot.data()), plot.size());
  for (int set = 0; set < kSets && ok; ++set) {
    char name[32];
    // Sets count from 0 but file names from 1, so set 0 becomes set01.dat.
    std::snprintf(name, sizeof name, "set%02d.dat", set + 1);
    const std::string text = benchDataText(set);
    ok = save(folder + name, text.data(), text.size());
  }
  if (!ok) {
    std::fprintf(stderr, "render_bench_input: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
