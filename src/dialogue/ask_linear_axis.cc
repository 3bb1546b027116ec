#include "dialogue/ask_linear_axis.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "dialogue/scale.h"
#include "session/qa.h"

namespace trellis {

namespace {

constexpr std::string_view kRoutine = "LINAXS";

struct LimitNames {
  std::string_view first;
  std::string_view second;
};

LimitNames limitNames(bool isXAxis, bool hasRightAxis, bool isLeftAxis) {
  if (isXAxis) return {"Right hand x-", "Left hand x-"};
  if (!hasRightAxis) return {"Upper y-", "Lower y-"};
  if (isLeftAxis) return {"Upper left y-", "Lower left y-"};
  return {"Upper right y-", "Lower right y-"};
}

// Asks one limit until a real is typed or the default taken. `typed` is set
// when the user typed a value.
float askLimit(Session& session, std::string_view name, float byDefault, bool& typed) {
  for (;;) {
    sayEmpty(session);
    prompt(session, std::string(name) + "axis scale limit [" + editLimit(byDefault) + "]:");
    const std::string answer = readAnswer(session, 20);
    if (isBlank(answer)) return byDefault;
    // The limit holds the default while it is read: a null value ("," or
    // "/") leaves it there rather than putting an arbitrary zero in.
    float value = byDefault;
    if (convertReals(answer, std::span<float>(&value, 1))) {
      typed = true;
      return value;
    }
    warn(session, kRoutine, "Invalid input!", true);
  }
}

// True when the limits pass the checks; otherwise writes the check's
// warning and returns false, and both limits are asked again.
bool limitsAccepted(Session& session, float first, float second, bool reversed, bool isXAxis) {
  if (first == second) {
    sayEmpty(session);
    warn(session, kRoutine, "Axis limits CANNOT be equal!", true);
    return false;
  }
  // A span beyond the 32-bit range would put infinities into the plot.
  if (!std::isfinite(first - second)) {
    warn(session, kRoutine, "Invalid input!", true);
    return false;
  }
  const std::string_view ends = isXAxis ? "right axis limit must be " : "upper axis limit must be ";
  const std::string_view other = isXAxis ? " than left axis limit!" : " than lower axis limit!";
  if (!reversed && second > first) {
    sayEmpty(session);
    warn(session, kRoutine, "Scaling of axis NOT reversed as previously specified,", false);
    say(session, "                  " + std::string(ends) + "GREATER" + std::string(other) + "\a");
    return false;
  }
  if (reversed && first > second) {
    sayEmpty(session);
    warn(session, kRoutine, "Scaling of axis IS reversed as previously specified,", false);
    say(session, "                  " + std::string(ends) + "LESS" + std::string(other) + "\a");
    return false;
  }
  return true;
}

void askGrid(Session& session, bool& grid) {
  askYesNo(session, "Would you like grid lines drawn for this axis?", grid);
}

}  // namespace

void suggestLimits(float& upper, float& lower, std::int32_t& decimals) {
  if (upper == lower) {
    // Equal extremes reach here only where adding 1.0 changed nothing: a
    // large value. An axis from zero to the value keeps it in view.
    const float value = upper;
    upper = value > 0.0f ? value : 0.0f;
    lower = value > 0.0f ? 0.0f : value;
    if (upper == lower) upper = 1.0f;
  }
  float roundUpper = upper;
  float roundLower = lower;
  if (SCALMT(roundUpper, roundLower, decimals)) {
    upper = roundUpper;
    lower = roundLower;
  } else {
    decimals = 1;
  }
}

void LINAXS(Session& session, float& upper, float& lower, AxisSpec& axis,
            std::int32_t minLabeledDivisions, std::int32_t minTicksPerDivision, bool isXAxis,
            bool hasRightAxis, bool isLeftAxis) {
  const bool keep = session.units.keepOldResponses;
  bool defaultsRecomputed = false;
  // The suggestion for decimal places; -1 when no rounding set it.
  std::int32_t decimalsSuggestion = axis.decimals;

  // Step 1: defaults for the limits.
  const bool axisSetBefore = axis.ticksPerDivision != 999;
  if (keep && axisSetBefore) {
    const bool outOfOrder =
        axis.reversed ? axis.endValue > axis.startValue : axis.endValue < axis.startValue;
    if (outOfOrder) std::swap(axis.endValue, axis.startValue);
    upper = std::fmax(axis.endValue, axis.startValue);
    lower = std::fmin(axis.endValue, axis.startValue);
  } else {
    suggestLimits(upper, lower, decimalsSuggestion);
    defaultsRecomputed = true;
  }
  const float firstDefault = axis.reversed ? lower : upper;
  const float secondDefault = axis.reversed ? upper : lower;

  // Steps 2 to 4.
  const LimitNames names = limitNames(isXAxis, hasRightAxis, isLeftAxis);
  bool typed = false;
  float first = 0.0f, second = 0.0f;
  do {
    first = askLimit(session, names.first, firstDefault, typed);
    second = askLimit(session, names.second, secondDefault, typed);
  } while (!limitsAccepted(session, first, second, axis.reversed, isXAxis));
  if (typed) defaultsRecomputed = true;

  // Step 5.
  axis.endValue = first;
  axis.startValue = second;
  upper = first;
  lower = second;

  // New limits typed over kept answers: the decimals are suggested afresh
  // from them rather than carried over from some earlier axis.
  if (keep && axisSetBefore && typed) {
    float roundUpper = std::fmax(first, second);
    float roundLower = std::fmin(first, second);
    std::int32_t fresh = 1;
    if (SCALMT(roundUpper, roundLower, fresh)) decimalsSuggestion = fresh;
  }

  // Step 6.
  if (isXAxis || !hasRightAxis) {
    askGrid(session, axis.grid);
  } else {
    axis.grid = false;
  }

  // Step 7: labelled divisions.
  const float range = std::fabs(first - second);
  for (;;) {
    if (!(keep && !defaultsRecomputed)) {
      axis.labeledDivisions = DIVISI(range, spanOf(range), minLabeledDivisions);
    }
    sayEmpty(session);
    prompt(session, "Number of labeled divisions [" + editInteger(axis.labeledDivisions, 2) + "]:");
    const std::string answer = readAnswer(session, 20);
    if (isBlank(answer)) break;
    const auto value = convertInteger(answer, 2);
    if (!value) {
      warn(session, kRoutine, "Invalid input!", true);
      continue;
    }
    if (*value <= 0) {
      warn(session, kRoutine, "Number of labeled divisions must be \xF2 1", true);
      continue;
    }
    axis.labeledDivisions = *value;
    break;
  }

  // Step 8: tick marks.
  const float step = range / static_cast<float>(std::max(axis.labeledDivisions, std::int32_t{1}));
  for (;;) {
    if (!(keep && !defaultsRecomputed)) {
      std::int32_t ticks = DIVISI(step, spanOf(step), minTicksPerDivision);
      if (ticks == 0) ticks = 1;
      if (ticks == 10) ticks = 5;
      if (ticks == 8) ticks = 10;
      axis.ticksPerDivision = ticks;
    }
    sayEmpty(session);
    prompt(session, "Number of tick marks between labeled divisions [" +
                        editInteger(axis.ticksPerDivision, 2) + "]:");
    const std::string answer = readAnswer(session, 20);
    if (isBlank(answer)) break;
    const auto value = convertInteger(answer, 2);
    if (!value) {
      warn(session, kRoutine, "Invalid input!", true);
      continue;
    }
    if (*value < 1) {
      warn(session, kRoutine, "There must be at least one tick mark!", true);
      continue;
    }
    axis.ticksPerDivision = *value;
    break;
  }

  // Step 9: decimal places.
  if (step == std::trunc(step)) decimalsSuggestion = -1;
  for (;;) {
    sayEmpty(session);
    if (keep && !defaultsRecomputed) decimalsSuggestion = axis.decimals;
    say(session, "Number of places to print after the decimal point when labeling the axis?");
    prompt(session,
           "(-1 for integers, 999 for no labeling) [" + editInteger(decimalsSuggestion, 2) + "]:");
    const std::string answer = readAnswer(session, 20);
    if (isBlank(answer)) {
      axis.decimals = decimalsSuggestion;
      return;
    }
    const auto value = convertInteger(answer, 3);
    if (!value) {
      warn(session, kRoutine, "Invalid input!", true);
      continue;
    }
    if (*value < -1) {
      warn(session, kRoutine, "Cannot plot negative decimal places!", true);
      continue;
    }
    if (*value >= 6 && *value != 999) {
      warn(session, kRoutine, "May not be able to print that many!", false);
    }
    axis.decimals = *value;
    return;
  }
}

}  // namespace trellis
