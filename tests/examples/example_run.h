// Helpers shared by the example tests: where the sources and the built
// programs are, copying a folder, running a shell command and reading back
// what it printed.
#pragma once

#include <string>
#include <vector>

namespace trellis::testing {

[[nodiscard]] std::string sourcePath(const std::string& relative);
[[nodiscard]] std::string buildPath(const std::string& relative);
[[nodiscard]] std::string defaultDriverPath();

// Copies the regular files of `from` (not its subfolders) into `to`.
void copyFolderFiles(const std::string& from, const std::string& to);

struct ShellRun {
  int exitStatus = -1;  // -1 when the command did not exit normally
  std::string output;   // standard output and standard error together
};

// Runs `command` with bash in `folder`, standard input /dev/null and no
// display, so nothing can open a window or wait for a key.
[[nodiscard]] ShellRun runShell(const std::string& folder, const std::string& command);

[[nodiscard]] std::string quoted(const std::string& text);
[[nodiscard]] std::string readText(const std::string& path);
[[nodiscard]] std::vector<std::string> folderNames(const std::string& parent);

}  // namespace trellis::testing
