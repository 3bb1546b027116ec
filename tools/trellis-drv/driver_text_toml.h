// The toml++ side of reading driver descriptions, shared by the files that
// read its sections.
#pragma once

// Debian installs the header as toml++/toml.h; upstream also as toml.hpp.
#if __has_include(<toml++/toml.hpp>)
#include <toml++/toml.hpp>
#else
#include <toml++/toml.h>
#endif

#include <vector>

#include "driver_text.h"

namespace trellis::drv {

// "a string", "an integer", ...: what a message says was found.
[[nodiscard]] const char* typeName(const toml::node& n);
[[nodiscard]] inline int lineOf(const toml::node& n) {
  return static_cast<int>(n.source().begin.line);
}

// Reads the [[font.glyph]] tables into image's font and fontOrder, in the
// order given; a bad glyph is reported and left out.
void readInlineGlyphs(const toml::node& glyphs, DeviceFileImage& image,
                      std::vector<TextError>& errors);

}  // namespace trellis::drv
