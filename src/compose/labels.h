// LBLPTS and PLTSCI: the numeric labels along the axes and the scale
// caption "ALL VALUES x10" of an axis whose labels are divided by a power of
// ten, with the scale rule that decides it.
//
// Every label is written by the record-editing engine under a format that is
// itself written at run time ((F w.d), (Iw), (I  n)), so a number too wide
// for its computed width comes out as asterisks and a number below 1 has no
// digit before the point, exactly as that editing gives them.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/fixed_text.h"
#include "output/plot_channel.h"
#include "session/axis_side.h"
#include "session/session.h"

namespace trellis {

inline constexpr std::int32_t kNoLabels = 999;      // decimals: draw no label
inline constexpr std::int32_t kIntegerLabels = -1;  // decimals: integer labels
// The format texts carry the decimals in one character: a request for more
// decimal places is drawn with this many.
inline constexpr std::int32_t kMaxLabelDecimals = 9;

// Where a label text starts, its size and its direction (0 horizontal).
struct LabelPlace {
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  std::int32_t direction = 0;
};

// A label as it is drawn: the 127-character text written by the editing
// engine and the number of its characters that are drawn.
struct LabelText {
  Text127 text;
  std::int32_t width = 0;  // 0: nothing is drawn
  [[nodiscard]] std::string_view drawn() const {
    return text.view().substr(0, static_cast<std::size_t>(width));
  }
};

// The text of a numeric label in scaled, integer or decimal mode (the modes
// are tested in that order; decimals 999 gives width 0). A value that is
// not finite gives width 0 as well.
[[nodiscard]] LabelText numericLabel(float value, std::int32_t scalePower, std::int32_t decimals,
                                     bool scaled);
// The exponent of a power-of-ten label or a scale caption: p under (In) with
// n = SPAN(p) + 1, one more for a negative p.
[[nodiscard]] LabelText exponentLabel(std::int32_t power);

// One label. Modes in order: decimals 999 draws nothing; powerOfTen draws
// "10" and the exponent scalePower raised (by superscriptRaise for
// horizontal text, along the text and shifted across by superscriptShift
// for vertical text) in size + superscriptSizeChange; scaled draws
// value / 10^scalePower with about four significant digits; decimals -1 the
// value truncated toward zero; otherwise the value with `decimals` places.
void LBLPTS(Session& session, const LabelPlace& place, float value, std::int32_t scalePower,
            std::int32_t decimals, bool scaled, bool powerOfTen, PlotChannel& channel,
            std::int32_t pen);

// The scale caption of one axis in pen 7: the exponent first, then
// "ALL VALUES x10". A y axis on the left uses the left caption place, the
// right one the right place.
void PLTSCI(Session& session, std::int32_t scalePower, AxisSide side, PlotChannel& channel);

// The scale rule of a linear axis: false (labels as they stand) when
// decimals is 999, or when the larger limit is at most 99999, decimals +
// SPAN(larger) + 1 is at most 5, and the smaller limit is 0 or lies in
// magnitude from 0.0001 to 9999; true (labels divided) otherwise.
[[nodiscard]] bool labelsScaled(float startValue, float endValue, std::int32_t decimals);
// The power the labels of a scaled axis are divided by: SPAN((hi - lo) / 2).
[[nodiscard]] std::int32_t scalePowerOf(float startValue, float endValue);

}  // namespace trellis
