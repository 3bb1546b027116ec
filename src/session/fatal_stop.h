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
  // final "Stop - Program terminated." that main adds.
  explicit FatalStop(std::vector<std::string> lines)
      : std::runtime_error(lines.empty() ? std::string("fatal stop") : lines.front()),
        lines_(std::move(lines)) {}
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace trellis
