/*
 * Builds the 154 glyphs for codes 32 to 185 from the text of one Hershey font. The first 95 parsed
 * glyphs become outlines, the later codes are composed from those or drawn as symbols, and
 * encodeOutline turns each outline into stroke bytes.
 */
#include "font_builder.h"

#include "hershey_font.h"

namespace trellis::drv {

FontBuild buildHersheyFont(std::string_view romanJhf) {
  FontBuild result;
  const JhfParse parsed = parseJhf(romanJhf);
  if (!parsed.error.empty()) {
    result.error = parsed.error;
    return result;
  }
  // Glyphs past the first 95 are ignored; with fewer, the loop below would read past the end.
  if (parsed.glyphs.size() < kAsciiGlyphs) {
    result.error = "holds " + std::to_string(parsed.glyphs.size()) +
                   " glyphs, not the 95 of the ASCII characters 32 to 126";
    return result;
  }
  AsciiOutlines ascii;
  for (int i = 0; i < kAsciiGlyphs; ++i) ascii[i] = cellOutline(parsed.glyphs[i]);

  for (int code = kFirstFontCode; code <= kLastFontCode; ++code) {
    Outline outline;
    if (code < 127) {
      outline = ascii[code - kFirstFontCode];
    } else if (code < 175) {
      outline = cp437Outline(code, ascii);
    } else {
      outline = plotSymbolOutline(code);
    }
    const EncodedGlyph encoded = encodeOutline(outline);
    result.font.glyphs[code - kFirstFontCode] = encoded.glyph;
    if (encoded.simplified) result.simplified.push_back(code);
  }
  return result;
}

}  // namespace trellis::drv
