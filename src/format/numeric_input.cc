#include "format/numeric_input.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace trellis {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents are accumulated up to this bound; beyond it every value is out of
// range or zero anyway.
constexpr std::int32_t kExponentCap = 1000000;

}  // namespace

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
