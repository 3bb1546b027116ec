// Conversion of numeric input to values, shared by format-directed fields
// (I, F, E, D, G) and free-form values.
//
// The characters are fed one at a time, already filtered by the caller: a
// field's blanks arrive as '0' under BZ and not at all under BN or past the
// end of the record.
#pragma once

#include <cstdint>

namespace trellis {

class NumberScanner {
 public:
  // A real: optional sign, digits with an optional point, and an optional
  // exponent (E or D, either case, then an optionally signed integer; or a
  // sign followed by an integer). `integerOnly`: an optional sign and digits.
  explicit NumberScanner(bool integerOnly) : integerOnly_(integerOnly) {}

  // False once the characters cannot form a number; the scanner then stays
  // failed.
  bool feed(char c);

  // The integer; false on a malformed field or a value beyond 32 bits. No
  // characters at all give 0.
  [[nodiscard]] bool finishInteger(std::int32_t& out) const;
  // The real. Without a point the last `impliedDecimals` digits are decimals;
  // without an exponent the value is divided by 10^scale (kP). False on a
  // malformed field or a magnitude beyond the 32-bit range; a value too small
  // for it reads as zero of its sign. No characters at all give 0.
  [[nodiscard]] bool finishReal(float& out, std::int32_t impliedDecimals,
                                std::int32_t scale) const;

 private:
  enum class State { start, afterSign, mantissa, exponentLetter, exponentSign, exponent, failed };

  bool integerOnly_;
  State state_ = State::start;
  bool negative_ = false;
  bool point_ = false;
  bool anyDigit_ = false;
  bool exponentNegative_ = false;
  bool hasExponent_ = false;
  bool sticky_ = false;  // a non-zero digit was dropped beyond kMaxDigits
  std::int32_t digitCount_ = 0;     // significant digits kept in digits_
  std::int32_t droppedDigits_ = 0;  // integer-part digits dropped beyond kMaxDigits
  std::int32_t fractionDigits_ = 0;  // kept digits that stood after the point
  std::int32_t exponent_ = 0;
  static constexpr std::int32_t kMaxDigits = 120;  // enough to round any float exactly
  char digits_[kMaxDigits + 2];
};

}  // namespace trellis
