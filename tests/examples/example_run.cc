/*
 * Finds files in the source and build trees, copies flat folders, and runs shell commands for the
 * example tests. runShell writes the command to a script in a temporary folder, has bash run it
 * from the folder asked for, and reads the captured output back through readText while that
 * temporary folder still exists.
 */
#include "example_run.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/session_e2e.h"

namespace trellis::testing {

namespace fs = std::filesystem;

std::string sourcePath(const std::string& relative) {
  return std::string(TRELLIS_SOURCE_DIR) + "/" + relative;
}

std::string buildPath(const std::string& relative) {
  return std::string(TRELLIS_BINARY_DIR) + "/" + relative;
}

std::string defaultDriverPath() { return buildPath("drivers/LETTER-EGA.DRV"); }

void copyFolderFiles(const std::string& from, const std::string& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
}

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
      // quote and reopens it: it's becomes 'it'\''s'.
      result += "'\\''";
    } else {
      result.push_back(c);
    }
  }
  return result + "'";
}

std::string readText(const std::string& path) {
  // A file that cannot be opened reads as an empty string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ShellRun runShell(const std::string& folder, const std::string& command) {
  const TempDir io;
  io.write("command.sh", command);
  const std::string line =
      "cd " + quoted(folder) + " && env -u DISPLAY -u WAYLAND_DISPLAY bash -e " +
      quoted(io.file("command.sh")) + " </dev/null >" + quoted(io.file("output")) + " 2>&1";
  const int status = std::system(line.c_str());
  ShellRun run;
  // exitStatus keeps its -1 when system() fails or a signal ends the shell it started.
  if (status != -1 && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  run.output = readText(io.file("output"));
  return run;
}

std::vector<std::string> folderNames(const std::string& parent) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(parent)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order; sorting lets callers compare the result with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace trellis::testing
