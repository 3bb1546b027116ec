// A fatal condition: thrown from wherever it occurs, caught only in main.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trellis {

class FatalStop : public std::runtime_error {
 public:
  // `lines` are the message records as the user should see them, without the
  // leading blank of free-form output and without the final
  // "Stop - Program terminated." that main adds. `shownOnConsole` is set
  // when the lines have already been written to the real console (fatal()
  // does so while answers come from the keyboard), so that main does not
  // repeat them.
  explicit FatalStop(std::vector<std::string> lines, bool shownOnConsole = false)
      : std::runtime_error(lines.empty() ? std::string("fatal stop") : lines.front()),
        lines_(std::move(lines)),
        shownOnConsole_(shownOnConsole) {}
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
  [[nodiscard]] bool shownOnConsole() const { return shownOnConsole_; }

 private:
  std::vector<std::string> lines_;
  bool shownOnConsole_ = false;
};

}  // namespace trellis
