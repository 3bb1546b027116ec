// trellis-data FILE [--format TEXT] [--y-first]
//
// Exit status: 0 the file reads, 1 it does not (or cannot be opened),
// 2 misuse of the command line.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "common/tool.h"
#include "dialogue/data_check.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  CLI::App app{
      "Reads a TRELLIS data file as the graph dialogue and the plot read it, and shows\n"
      "the pairs, their count and the extremes."};
  app.set_version_flag("--version", std::string("trellis-data ") + TRELLIS_VERSION);
  std::string path;
  std::string format = "*";
  bool yFirst = false;
  app.add_option("FILE", path, "the data file")->required();
  app.add_option("--format", format,
                 "\"*\" free form (default), \"COL a b\" the values in columns a and b, "
                 "or a format in parentheses such as \"(2F10.3)\"");
  app.add_flag("--y-first", yFirst, "each record holds the y value before the x value");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? trellis::tools::kExitSuccess : trellis::tools::kExitMisuse;
  }

  trellis::DataCheckRequest request;
  request.path = path;
  request.xBeforeY = !yFirst;
  std::string error;
  const auto formatText = trellis::formatTextFromOption(format, error);
  if (!formatText) {
    std::cerr << "trellis-data: --format: " << error << "\n";
    return trellis::tools::kExitMisuse;
  }
  request.formatText = *formatText;
  trellis::PosixFileSystem files;
  return trellis::checkDataFile(files, request, std::cout, std::cerr);
}
