// trellis-plot: turns a plot file into SVG, PDF, PNG, PostScript, HP-GL or a
// record listing. The work is in plot_tool.cc; this only reads the options.
#include <CLI/CLI.hpp>
#include <iostream>

#include "common/tool_main.h"
#include "trellis-plot/plot_tool.h"

namespace {

constexpr const char* kProgram = "trellis-plot";

int run(int argc, char** argv) {
  using namespace trellis::plot;
  CLI::App app{
      "Turns a TRELLIS plot file into a picture: SVG, PDF, PNG, PostScript, HP-GL, "
      "or a listing of its records.",
      kProgram};
  app.set_version_flag("--version", std::string(kProgram) + " " + TRELLIS_VERSION);

  ToolOptions options;
  std::string format;
  app.add_option("PLOTFILE", options.input,
                 "the plot file, or - for standard input (.PLT is added to a name without a "
                 "period that does not exist)")
      ->required();
  app.add_option("-d,--driver", options.driver,
                 "the driver whose record codes and stroke font the file uses "
                 "(default: TRELLIS.DRV in the current directory)");
  app.add_option("-o,--output", options.outputs,
                 "an output file, or - for standard output; may be given several times "
                 "(default: the plot file's name with the format's extension)");
  app.add_option("--format", format, "svg, pdf, png, ps, hpgl or text (default: from -o, else svg)")
      ->check(CLI::IsMember({"svg", "pdf", "png", "ps", "hpgl", "text"}));
  app.add_option("--dpi", options.render.dpi, "PNG resolution in dots per inch (default 150)")
      ->check(CLI::Range(kMinDpi, kMaxDpi));
  app.add_option("--line-width", options.render.lineWidthPoints,
                 "line width in points (default 0.5)")
      ->check(CLI::Range(0.01, 72.0));
  app.add_option("--pens", options.pensFile, "a pens file giving colours to ranges of records");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return trellis::tools::reportParseError(app, e, kProgram);
  }
  if (!format.empty()) options.format = formatFromName(format);

  ToolStreams io{std::cout, std::cerr, std::cin};
  return runPlotTool(options, io);
}

}  // namespace

int main(int argc, char** argv) {
  return trellis::tools::runTool(kProgram, [&] { return run(argc, argv); });
}
