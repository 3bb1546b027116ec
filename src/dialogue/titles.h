// TITLES: asks for one line of text drawn on the graph (a title or a data
// set's legend), shows how many characters fit, and centres titles.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/fixed_text.h"
#include "session/session.h"

namespace trellis {

// The 80-character ruler shown above the answer.
inline constexpr std::string_view kTitleRuler =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";

// Shows the first promptLength characters of prompt, the maximum and a ruler
// of that length; with keepOldResponses set offers the old text first. The
// new text is cut to `maximum` characters; with `centre` set it is centred
// within the maximum by blanks put in front, which `length` counts.
// A maximum outside 1 to 80 (the ruler's length) is taken as 1 or 80.
void TITLES(Session& session, std::string_view prompt, std::int32_t promptLength, Text127& text,
            std::int32_t& length, bool centre, std::int32_t maximum);

}  // namespace trellis
