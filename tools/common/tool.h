// The exit codes and the stream bundle every tool uses, so that the tools
// agree on what each status means and tests run them without a process.
#pragma once

#include <iostream>

namespace trellis::tools {

// 0: done. 1: bad input (a file that cannot be read, is damaged, or an
// output that cannot be written). 2: misuse of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitMisuse = 2;

// Standard input is needed only by the commands that read "-".
struct ToolStreams {
  std::ostream& out;  // results
  std::ostream& err;  // problems and warnings
  std::istream& in = std::cin;
};

}  // namespace trellis::tools
