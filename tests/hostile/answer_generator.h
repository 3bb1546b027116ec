// Writes TRELLIS.AUT files from the question grammar of the dialogue: the
// plot file name, the graph type, titles, data sets (file, side, format
// kind, columns or format, order), plotting methods, the axis scaling, and
// the closing questions of each plot file. Each answer is valid, or with
// some chance hostile: a number out of range, letters where a number
// belongs, a very long line, control characters, or nothing. Some files end
// early, in the middle of a line or between two answers.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace trellis::hostile {

// The data files every session's folder holds, by name, with their text.
struct DataFile {
  std::string name;
  std::string text;
};
[[nodiscard]] const std::vector<DataFile>& sessionDataFiles();

struct GeneratedSession {
  std::string replay;  // the bytes of TRELLIS.AUT
};

class AnswerGenerator {
 public:
  explicit AnswerGenerator(std::uint32_t seed) : random_(seed) {}
  [[nodiscard]] GeneratedSession next();

 private:
  // Uniform in 0 .. n-1. std::mt19937 gives the same sequence everywhere,
  // unlike the standard distributions, so a seed names one session.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
  bool chance(std::uint32_t percent) { return below(100) < percent; }
  // An answer the dialogue refuses or that leads to a stop, though it is of
  // the right kind: never in a session without hostile answers.
  bool risky() { return hostilePercent_ > 0 && chance(30); }
  std::string pick(const std::vector<std::string>& choices) {
    return choices[below(static_cast<std::uint32_t>(choices.size()))];
  }

  void answer(std::string valid);
  std::string hostile();
  std::string number(int low, int high) {
    return std::to_string(low +
                          static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1))));
  }
  std::string real();
  std::string yesNo() { return pick({"Y", "N", "y", "n", ""}); }

  void plotFile(bool keepOld);
  void graph(bool changing);
  void dataSet(int graphType);
  // Returns whether the method has symbols (the only ones with a legend).
  bool method();
  void title(bool changing, const std::vector<std::string>& texts);
  void linearAxis(bool gridAsked);
  void logAxis(bool gridAsked);

  std::mt19937 random_;
  std::uint32_t hostilePercent_ = 0;
  std::vector<std::string> answers_;
};

}  // namespace trellis::hostile
