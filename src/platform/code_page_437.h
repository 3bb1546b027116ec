// Code page 437, the character set of the program's texts, and UTF-8, the
// character set of most terminals today.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trellis {

// The Unicode character that a code page 437 byte shows. Bytes below 128
// are ASCII (control characters such as the bell stay control characters).
[[nodiscard]] char32_t cp437ToUnicode(std::uint8_t byte);

// Code page 437 text as UTF-8.
[[nodiscard]] std::string cp437ToUtf8(std::string_view text);

// UTF-8 text as code page 437. A character that code page 437 lacks, and a
// byte that is not valid UTF-8, become '?'.
[[nodiscard]] std::string utf8ToCp437(std::string_view text);

}  // namespace trellis
