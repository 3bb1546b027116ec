#include "format/numeric_input.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace trellis {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// The digit's value; above 9 for any other character.
unsigned digitValue(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// Exponents are accumulated up to this bound; beyond it every value is out of
// range or zero anyway.
constexpr std::int32_t kExponentCap = 1000000;

// The powers of ten that a float holds exactly: 10^10 = 2^10 x 5^10, and
// 5^10 < 2^24.
constexpr float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr std::int64_t kExactPower = 10;
constexpr std::uint64_t kExactDigitsLimit = std::uint64_t{1} << 24;
// The scanner tries the exact path for up to this many significant digits;
// exactSmallDecimal then checks the 2^24 bound.
constexpr std::int32_t kExactDigitCount = 8;

// digits x 10^power when both the digits and 10^|power| are exact floats:
// then one IEEE multiplication or division rounds the exact decimal value
// correctly, just as the full conversion does. False otherwise.
bool exactSmallDecimal(std::uint64_t digits, std::int64_t power, float& out) {
  if (digits > kExactDigitsLimit || power < -kExactPower || power > kExactPower) return false;
  const float m = static_cast<float>(digits);
  out = power < 0 ? m / kExactPowersOfTen[-power] : m * kExactPowersOfTen[power];
  return true;
}

// Plain tokens longer than this are left to the scanner; data files do not
// hold them.
constexpr std::size_t kPlainTokenLimit = 64;
// Digits that always fit in 64 bits.
constexpr std::int32_t kPlainDigitLimit = 19;
// A larger exponent is left to the scanner, which knows its limits.
constexpr std::int32_t kPlainExponentLimit = 9999;

}  // namespace

const char* scanPlainReal(const char* first, const char* last, float& out) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (p != last && (*p == '+' || *p == '-')) ++p;
  const char* const unsignedStart = p;

  // Leading zeros do not change the integer, so up to kPlainDigitLimit
  // digits of any kind make an exact one.
  std::uint64_t digits = 0;
  std::int32_t digitCount = 0;
  std::int32_t fractionDigits = 0;  // digits after the point
  for (unsigned d; p != last && (d = digitValue(*p)) <= 9u; ++p) {
    digits = digits * 10 + d;
    ++digitCount;
  }
  if (p != last && *p == '.') {
    for (unsigned d; ++p != last && (d = digitValue(*p)) <= 9u;) {
      digits = digits * 10 + d;
      ++fractionDigits;
    }
    digitCount += fractionDigits;
  }
  if (digitCount == 0) return nullptr;
  std::int32_t exponent = 0;
  if (p != last && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponentNegative = false;
    if (p != last && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
    if (p == last || digitValue(*p) > 9u) return nullptr;
    for (unsigned d; p != last && (d = digitValue(*p)) <= 9u; ++p) {
      exponent = exponent * 10 + static_cast<std::int32_t>(d);
      if (exponent > kPlainExponentLimit) return nullptr;
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (static_cast<std::size_t>(p - first) > kPlainTokenLimit) return nullptr;

  const bool exactDigits = digitCount <= kPlainDigitLimit;
  if (exactDigits && digits == 0) {
    out = negative ? -0.0f : 0.0f;
    return p;
  }
  float v = 0.0f;
  if (!exactDigits ||
      !exactSmallDecimal(digits, static_cast<std::int64_t>(exponent) - fractionDigits, v)) {
    // from_chars rounds correctly too; overflow, underflow and anything it
    // does not take whole stay with the scanner.
    const auto result = std::from_chars(unsignedStart, p, v);
    if (result.ec != std::errc() || result.ptr != p) return nullptr;
  }
  out = negative ? -v : v;
  return p;
}

bool convertPlainReal(std::string_view token, float& out) {
  const char* const last = token.data() + token.size();
  float v = 0.0f;
  if (scanPlainReal(token.data(), last, v) != last) return false;
  out = v;
  return true;
}

bool NumberScanner::feed(char c) {
  switch (state_) {
    case State::failed:
      return false;
    case State::start:
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        state_ = State::afterSign;
        return true;
      }
      [[fallthrough]];
    case State::afterSign:
    case State::mantissa:
      if (isDigit(c)) {
        anyDigit_ = true;
        state_ = State::mantissa;
        if (digitCount_ == 0 && c == '0') {
          // Leading zeros carry no digit; after the point they shift it.
          if (point_) ++fractionDigits_;
          return true;
        }
        if (digitCount_ < kMaxDigits) {
          digits_[digitCount_++] = c;
          if (point_) ++fractionDigits_;
        } else {
          if (c != '0') sticky_ = true;
          if (!point_) ++droppedDigits_;
        }
        return true;
      }
      if (c == '.' && !integerOnly_ && !point_) {
        point_ = true;
        state_ = State::mantissa;
        return true;
      }
      if (state_ == State::mantissa && !integerOnly_ && anyDigit_) {
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
          hasExponent_ = true;
          state_ = State::exponentLetter;
          return true;
        }
        if (c == '+' || c == '-') {
          hasExponent_ = true;
          exponentNegative_ = c == '-';
          state_ = State::exponentSign;
          return true;
        }
      }
      state_ = State::failed;
      return false;
    case State::exponentLetter:
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        state_ = State::exponentSign;
        return true;
      }
      [[fallthrough]];
    case State::exponentSign:
    case State::exponent:
      if (isDigit(c)) {
        state_ = State::exponent;
        if (exponent_ < kExponentCap) exponent_ = exponent_ * 10 + (c - '0');
        return true;
      }
      state_ = State::failed;
      return false;
  }
  return false;
}

bool NumberScanner::finishInteger(std::int32_t& out) const {
  if (state_ == State::failed || state_ == State::afterSign) return false;
  if (state_ == State::start) {
    out = 0;
    return true;
  }
  if (digitCount_ > 10) return false;
  std::int64_t v = 0;
  for (std::int32_t i = 0; i < digitCount_; ++i) v = v * 10 + (digits_[i] - '0');
  if (negative_) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool NumberScanner::finishReal(float& out, std::int32_t impliedDecimals, std::int32_t scale) const {
  switch (state_) {
    case State::failed:
    case State::afterSign:
    case State::exponentLetter:
    case State::exponentSign:
      return false;
    case State::start:
      out = 0.0f;
      return true;
    default:
      break;
  }
  if (!anyDigit_) return false;  // a lone point
  if (digitCount_ == 0) {
    out = negative_ ? -0.0f : 0.0f;
    return true;
  }
  // value = 0.digits x 10^magnitude, written as digits x 10^power.
  std::int64_t power = static_cast<std::int64_t>(droppedDigits_) - fractionDigits_;
  if (!point_) power -= impliedDecimals;
  if (hasExponent_) {
    power += exponentNegative_ ? -exponent_ : exponent_;
  } else {
    power -= scale;
  }
  if (!sticky_ && digitCount_ <= kExactDigitCount) {
    std::uint64_t m = 0;
    for (std::int32_t i = 0; i < digitCount_; ++i) m = m * 10 + digitValue(digits_[i]);
    float v = 0.0f;
    if (exactSmallDecimal(m, power, v)) {
      out = negative_ ? -v : v;
      return true;
    }
  }
  std::int32_t count = digitCount_;
  char buffer[kMaxDigits + 32];
  for (std::int32_t i = 0; i < count; ++i) buffer[i] = digits_[i];
  if (sticky_) {
    buffer[count++] = '1';
    --power;
  }
  const std::int64_t magnitude = power + count;  // the value lies in [10^(m-1), 10^m)
  if (magnitude > 39) return false;
  if (magnitude < -46) {
    out = negative_ ? -0.0f : 0.0f;
    return true;
  }
  char* p = buffer + count;
  *p++ = 'e';
  auto [end, ec] = std::to_chars(p, buffer + sizeof buffer, power);
  if (ec != std::errc()) return false;
  float v = 0.0f;
  auto result = std::from_chars(buffer, end, v);
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return false;
    v = 0.0f;
  } else if (result.ec != std::errc() || result.ptr != end) {
    return false;
  }
  out = negative_ ? -v : v;
  return true;
}

}  // namespace trellis
