// FormatSpec: a parsed format in FORTRAN 77 format notation.
//
// The program's own formats and the formats users type for their data files
// are both parsed into this form once; formatWrite and formatRead walk it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis {

struct FormatSpec;

// One element of a format list. Groups hold their own list.
struct FormatItem {
  enum class Kind {
    I,        // Iw or Iw.m
    F,        // Fw.d
    E,        // Ew.d or Ew.dEe
    D,        // Dw.d
    G,        // Gw.d or Gw.dEe
    L,        // Lw
    A,        // A or Aw (width 0 = the item's own length)
    X,        // nX
    T,        // Tn
    TL,       // TLn
    TR,       // TRn
    Literal,  // 'text' or nHtext
    Slash,    // /
    Colon,    // :
    Dollar,   // \ or $ (keep the record open)
    BN,
    BZ,
    P,  // kP scale factor
    S,
    SP,
    SS,
    Group,  // r( ... )
  };
  Kind kind = Kind::X;
  std::int32_t repeat = 1;          // repeat count for data descriptors and groups
  std::int32_t width = 0;           // w, or n for X/T/TL/TR, or k for P
  std::int32_t digits = 0;          // d (or m for Iw.m)
  std::int32_t exponentDigits = 0;  // e of Ew.dEe (0 = not given)
  bool hasDigits = false;
  std::string literal;            // the text of a literal
  std::vector<FormatItem> group;  // the contents of a group
};

struct FormatSpec {
  std::vector<FormatItem> items;
  // Index into `items` of the last top-level group, where format control
  // resumes when items remain at the final right parenthesis; -1 when the
  // format has no top-level group (control returns to the start).
  int reversionIndex = -1;
};

// Parses a format text: optional leading blanks, "(", the list, and the
// matching ")"; whatever follows is ignored. Blanks outside literals are
// ignored and letters may be in either case. On failure returns nullopt and,
// when `error` is given, a short description of the fault.
[[nodiscard]] std::optional<FormatSpec> parseFormat(std::string_view text,
                                                    std::string* error = nullptr);

}  // namespace trellis
