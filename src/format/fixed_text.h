// Fixed-length, blank-padded texts: the 127-character titles, legends, file
// names and format texts, and the 40-character device description.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace trellis {

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t kLength = N;

  FixedText() { chars_.fill(' '); }
  explicit FixedText(std::string_view s) { assign(s); }

  // Copies the first N characters of s and pads the rest with blanks.
  void assign(std::string_view s) {
    const std::size_t n = std::min(N, s.size());
    std::copy_n(s.data(), n, chars_.data());
    std::fill(chars_.begin() + static_cast<std::ptrdiff_t>(n), chars_.end(), ' ');
  }

  [[nodiscard]] std::string_view view() const { return {chars_.data(), N}; }
  [[nodiscard]] std::string str() const { return std::string(view()); }
  [[nodiscard]] char* data() { return chars_.data(); }
  [[nodiscard]] const char* data() const { return chars_.data(); }
  [[nodiscard]] static constexpr std::size_t size() { return N; }

  // 0-based access.
  char& operator[](std::size_t i) { return chars_[i]; }
  char operator[](std::size_t i) const { return chars_[i]; }

  // 1-based position of the last non-blank character; 0 when all blank.
  [[nodiscard]] std::size_t lastNonBlank() const {
    for (std::size_t i = N; i > 0; --i) {
      if (chars_[i - 1] != ' ') return i;
    }
    return 0;
  }
  [[nodiscard]] bool isBlank() const { return lastNonBlank() == 0; }
  // The text without its trailing blanks.
  [[nodiscard]] std::string_view trimmed() const { return {chars_.data(), lastNonBlank()}; }

  friend bool operator==(const FixedText&, const FixedText&) = default;

 private:
  std::array<char, N> chars_;
};

using Text127 = FixedText<127>;
using Text40 = FixedText<40>;

}  // namespace trellis
