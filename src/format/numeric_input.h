// Conversion of numeric input to values, shared by format-directed fields
// (I, F, E, D, G) and free-form values.
//
// The characters are fed one at a time, already filtered by the caller: a
// field's blanks arrive as '0' under BZ and not at all under BN or past the
// end of the record.
#pragma once

#include <cstdint>
#include <string_view>

namespace trellis {

// Reals in the plain decimal form: an optional sign, digits with an optional
// point (at least one digit), and an optional exponent of E or e with an
// optionally signed integer. NumberScanner gives the same value for every
// number accepted here: both round the exact decimal value once, to nearest,
// ties to even. These are shortcuts for the common case; whatever they
// refuse goes to NumberScanner, which decides.

// Reads a plain real from the front of [first, last) and returns the end of
// it. nullptr, with `out` untouched, when the text there does not start with
// one (an exponent letter must be followed by its integer), when it is
// longer than 64 characters, or when its value overflows or underflows a
// float. Whether the character after it may end the value is the caller's
// concern.
[[nodiscard]] const char* scanPlainReal(const char* first, const char* last, float& out);
// True with the value when the whole token is one plain real that
// scanPlainReal accepts; false, with `out` untouched, otherwise.
[[nodiscard]] bool convertPlainReal(std::string_view token, float& out);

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
  [[nodiscard]] bool finishReal(float& out, std::int32_t impliedDecimals, std::int32_t scale) const;

 private:
  enum class State { start, afterSign, mantissa, exponentLetter, exponentSign, exponent, failed };

  bool integerOnly_;
  State state_ = State::start;
  bool negative_ = false;
  bool point_ = false;
  bool anyDigit_ = false;
  bool exponentNegative_ = false;
  bool hasExponent_ = false;
  bool sticky_ = false;              // a non-zero digit was dropped beyond kMaxDigits
  std::int32_t digitCount_ = 0;      // significant digits kept in digits_
  std::int32_t droppedDigits_ = 0;   // integer-part digits dropped beyond kMaxDigits
  std::int32_t fractionDigits_ = 0;  // kept digits that stood after the point
  std::int32_t exponent_ = 0;
  static constexpr std::int32_t kMaxDigits = 120;  // enough to round any float exactly
  char digits_[kMaxDigits + 2];
};

}  // namespace trellis
