// The companion tools behave alike: the bad option or word named first with
// exit 2, every message starting with the tool's name, the Usage line with
// the tool's own name, .PLT and .DAT added to a name without a period that
// does not exist, "-" for standard input, and a file that is no plot file
// refused in one line. One table, run against all three.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench_plot_data.h"
#include "support/session_e2e.h"

namespace trellis {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TempDir;

struct Case {
  const char* name;
  const char* tool;       // trellis-plot, trellis-drv or trellis-data
  std::string arguments;  // as typed after the tool's name
  int exitStatus;
  std::string err;           // the start of standard error; empty: nothing there
  std::string out = {};      // a part of standard output
  std::string input = {};    // a fixture file for standard input
  std::string creates = {};  // a file the run must make
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string programOf(const std::string& tool) {
  if (tool == "trellis-plot") return TRELLIS_PLOT_PROGRAM;
  if (tool == "trellis-drv") return TRELLIS_DRV_PROGRAM;
  return TRELLIS_DATA_PROGRAM;
}

const std::string kNotAPlotFile =
    "trellis-plot: SINE.DAT: not a plot file for this driver: the first record has code ";

const Case kCases[] = {
    // The bad option or word first, even with the file missing as well.
    {"PlotUnknownOption", "trellis-plot", "--bogus", 2,
     "trellis-plot: unknown option --bogus (see trellis-plot --help)\n"},
    {"DrvUnknownOption", "trellis-drv", "check --bogus", 2,
     "trellis-drv: unknown option --bogus (see trellis-drv --help)\n"},
    {"DataUnknownOption", "trellis-data", "--bogus", 2,
     "trellis-data: unknown option --bogus (see trellis-data --help)\n"},
    {"DrvUnknownCommand", "trellis-drv", "NOPE.XYZ", 2,
     "trellis-drv: unknown command NOPE.XYZ (see trellis-drv --help)\n"},
    {"DataExtraWord", "trellis-data", "SINE.DAT MORE", 2,
     "trellis-data: unexpected argument MORE (see trellis-data --help)\n"},
    {"PlotBadValue", "trellis-plot", "GRAPH.PLT --dpi 5", 2, "trellis-plot: --dpi: "},
    {"DrvNoCommand", "trellis-drv", "", 2,
     "trellis-drv: a command is required: build, dump, check, preview (see trellis-drv --help)\n"},
    {"DataNoFile", "trellis-data", "", 2, "trellis-data: "},
    // The Usage line names the tool, not the path it was run by.
    {"PlotUsage", "trellis-plot", "--help", 0, "", "Usage: trellis-plot [OPTIONS]"},
    {"DrvUsage", "trellis-drv", "build --help", 0, "", "Usage: trellis-drv build [OPTIONS]"},
    {"DataUsage", "trellis-data", "--help", 0, "", "Usage: trellis-data [OPTIONS]"},
    // Every message starts with the tool's name.
    {"PlotMissingFile", "trellis-plot", "NONE.PLT", 1, "trellis-plot: NONE.PLT: "},
    {"DrvMissingFile", "trellis-drv", "check NONE.DRV", 1,
     "trellis-drv: NONE.DRV: cannot read the file: No such file or directory\n"},
    {"DataMissingFile", "trellis-data", "NONE.DAT", 1, "trellis-data: NONE.DAT: "},
    {"DrvNotADriver", "trellis-drv", "check SINE.DAT", 1, "trellis-drv: SINE.DAT: byte "},
    {"DataBadRecord", "trellis-data", "HEADER.DAT", 1, "trellis-data: HEADER.DAT: record 1"},
    // The extension the dialogue adds.
    {"PlotAddsPlt", "trellis-plot", "GRAPH", 0, "", "", "", "GRAPH.svg"},
    {"DataAddsDat", "trellis-data", "SINE", 0, "", "SINE.DAT: free form"},
    // Standard input.
    {"PlotReadsStandardInput", "trellis-plot", "- -o - --format text", 0, "", "<stdin>",
     "GRAPH.PLT"},
    {"DataReadsStandardInput", "trellis-data", "-", 0, "", "standard input: free form", "SINE.DAT"},
    // A data file given as a plot file.
    {"PlotRefusesADataFile", "trellis-plot", "SINE.DAT", 1, kNotAPlotFile},
};

class ToolsAlike : public ::testing::TestWithParam<Case> {};

TEST_P(ToolsAlike, AnswerTheCommandLineAsTheTableSays) {
  const Case& c = GetParam();
  const TempDir dir;
  dir.write("TRELLIS.DRV", bench::benchDriverBytes());
  dir.write("GRAPH.PLT", bench::benchPlotBytes(bench::benchDevice()));
  dir.write("SINE.DAT", "0 0\n1 0.84\n2 0.91\n3 0.14\n");
  dir.write("HEADER.DAT", "time force\n1 2\n");

  const TempDir io;
  const std::string input = c.input.empty() ? "/dev/null" : dir.file(c.input);
  const std::string command = "cd '" + dir.path() + "' && '" + programOf(c.tool) + "' " +
                              c.arguments + " <'" + input + "' >'" + io.file("out") + "' 2>'" +
                              io.file("err") + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  const auto read = [&](const char* name) {
    const std::vector<std::uint8_t> bytes = io.read(name);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string out = read("out"), err = read("err");

  EXPECT_EQ(WEXITSTATUS(raw), c.exitStatus) << err;
  if (c.err.empty()) {
    EXPECT_EQ(err, "");
  } else {
    EXPECT_THAT(err, StartsWith(c.err));
    // One line, and each further line of a longer report starts alike.
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_THAT(line, StartsWith(std::string(c.tool) + ": "));
    }
  }
  EXPECT_THAT(out, HasSubstr(c.out));
  if (!c.creates.empty()) {
    EXPECT_TRUE(dir.exists(c.creates)) << c.creates;
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeTools, ToolsAlike, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace trellis
