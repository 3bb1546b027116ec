// Code page 437 characters 127 to 174: accented letters as a base letter of
// the Roman font plus an accent drawn above (or a cedilla below), and the
// few signs drawn from scaled letters or from strokes of their own.
#include <functional>

#include "font_builder.h"
#include "hershey_font.h"

namespace trellis::drv {
namespace {

enum class Accent { kAcute, kGrave, kCircumflex, kDiaeresis, kRing, kTilde, kCedilla };

// An accent over a letter whose top is at `top` (x height or cap height).
Outline accent(Accent kind, double top) {
  const double h = top + 2.0;
  switch (kind) {
    case Accent::kAcute:
      return {{{13, h + 1}, {18, h + 6}}};
    case Accent::kGrave:
      return {{{12, h + 6}, {17, h + 1}}};
    case Accent::kCircumflex:
      return {{{10, h + 1}, {15, h + 6}, {20, h + 1}}};
    case Accent::kDiaeresis:
      return {polygon(11, h + 2.5, 1.5, 4, 45), polygon(19, h + 2.5, 1.5, 4, 45)};
    case Accent::kRing:
      return {polygon(15, h + 3.5, 3, 8, 90)};
    case Accent::kTilde:
      return {{{10, h + 2}, {12, h + 4}, {14, h + 4}, {16, h + 2}, {18, h + 2}, {20, h + 4}}};
    case Accent::kCedilla:
      return {{{15, 0}, {15, -3}, {17, -4}, {17, -6}, {15, -7}, {12, -7}}};
  }
  return {};
}

struct Accented {
  int code;
  char base;
  Accent accent;
};

// Lower-case bases take the accent over the x height, capitals over the cap
// height; 'i' loses its dot first.
constexpr Accented kAccented[] = {
    {128, 'C', Accent::kCedilla},    {129, 'u', Accent::kDiaeresis},
    {130, 'e', Accent::kAcute},      {131, 'a', Accent::kCircumflex},
    {132, 'a', Accent::kDiaeresis},  {133, 'a', Accent::kGrave},
    {134, 'a', Accent::kRing},       {135, 'c', Accent::kCedilla},
    {136, 'e', Accent::kCircumflex}, {137, 'e', Accent::kDiaeresis},
    {138, 'e', Accent::kGrave},      {139, 'i', Accent::kDiaeresis},
    {140, 'i', Accent::kCircumflex}, {141, 'i', Accent::kGrave},
    {142, 'A', Accent::kDiaeresis},  {143, 'A', Accent::kRing},
    {144, 'E', Accent::kAcute},      {147, 'o', Accent::kCircumflex},
    {148, 'o', Accent::kDiaeresis},  {149, 'o', Accent::kGrave},
    {150, 'u', Accent::kCircumflex}, {151, 'u', Accent::kGrave},
    {152, 'y', Accent::kDiaeresis},  {153, 'O', Accent::kDiaeresis},
    {154, 'U', Accent::kDiaeresis},  {160, 'a', Accent::kAcute},
    {161, 'i', Accent::kAcute},      {162, 'o', Accent::kAcute},
    {163, 'u', Accent::kAcute},      {164, 'n', Accent::kTilde},
    {165, 'N', Accent::kTilde},
};

// Scales a letter about its cell centre line and its baseline, then moves it.
Outline shrunk(const Outline& o, double sa, double sb, double centreA, double baseB) {
  return transformed(o, sa, sb, centreA - 15.0 * sa, baseB);
}

// Turned half a turn about (15, 8), for the inverted marks.
Outline inverted(const Outline& o) { return transformed(o, -1, -1, 30, 16); }

}  // namespace

Outline cp437Outline(int code, const AsciiOutlines& ascii) {
  auto letter = [&](char c) { return ascii[static_cast<unsigned char>(c) - kFirstFontCode]; };
  for (const Accented& a : kAccented) {
    if (a.code != code) continue;
    const bool capital = a.base >= 'A' && a.base <= 'Z';
    Outline base = letter(a.base);
    if (a.base == 'i') {
      base = filtered(base, [](const CellPoint& p) { return p.b <= kXHeight + 1; });
    }
    return combined(base, accent(a.accent, capital ? kCapHeight : kXHeight));
  }
  switch (code) {
    case 127:  // house
      return {{{9, 0}, {9, 12}, {15, 18}, {21, 12}, {21, 0}, {9, 0}}};
    case 145:  // ae
      return combined(shrunk(letter('a'), 0.55, 1, 9.5, 0), shrunk(letter('e'), 0.55, 1, 20.5, 0));
    case 146:  // AE
      return {{{3, 0}, {15, 24}, {26, 24}},
              {{15, 24}, {15, 0}, {26, 0}},
              {{15, 12}, {24, 12}},
              {{8, 10}, {15, 10}}};
    case 155:  // cent
      return combined(letter('c'), {{{15, -3}, {15, 19}}});
    case 156:  // pound
      return {{{21, 21},
               {20, 23},
               {18, 24},
               {15, 24},
               {13, 23},
               {12, 21},
               {12, 4},
               {10, 1},
               {8, 0},
               {22, 0}},
              {{8, 12}, {18, 12}}};
    case 157:  // yen
      return combined(letter('Y'), {{{9, 5}, {21, 5}}, {{9, 9}, {21, 9}}});
    case 158:  // peseta: Pts
      return combined(
          combined(shrunk(letter('P'), 0.45, 1, 8, 0), shrunk(letter('t'), 0.45, 0.7, 17.5, 0)),
          shrunk(letter('s'), 0.45, 0.7, 25, 0));
    case 159:  // florin
      return {
          {{22, 23}, {20, 24}, {18, 24}, {16, 22}, {15, 18}, {13, -2}, {12, -6}, {10, -7}, {8, -7}},
          {{11, 16}, {20, 16}}};
    case 166:  // feminine ordinal
      return combined(shrunk(letter('a'), 0.6, 0.6, 15, 11), {{{10, 8}, {20, 8}}});
    case 167:  // masculine ordinal
      return combined(shrunk(letter('o'), 0.6, 0.6, 15, 11), {{{10, 8}, {20, 8}}});
    case 168:  // inverted question mark
      return inverted(letter('?'));
    case 169:  // reversed not
      return {{{9, 6}, {9, 11}, {21, 11}}};
    case 170:  // not
      return {{{9, 11}, {21, 11}, {21, 6}}};
    case 171:  // one half
      return combined(
          combined(shrunk(letter('1'), 0.45, 0.45, 8, 13), shrunk(letter('2'), 0.45, 0.45, 22, 0)),
          {{{9, 0}, {21, 24}}});
    case 172:  // one quarter
      return combined(
          combined(shrunk(letter('1'), 0.45, 0.45, 8, 13), shrunk(letter('4'), 0.45, 0.45, 22, 0)),
          {{{9, 0}, {21, 24}}});
    case 173:  // inverted exclamation mark
      return inverted(letter('!'));
    case 174:  // left guillemet
      return {{{15, 14}, {10, 8}, {15, 2}}, {{21, 14}, {16, 8}, {21, 2}}};
    default:
      return {};
  }
}

}  // namespace trellis::drv
