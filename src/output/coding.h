// Little-endian coding of the binary files: 16- and 32-bit integers and
// 32-bit reals, stored at a pointer, appended to a vector or loaded back.
// Every encoder and decoder of the plot file and of TRELLIS.DRV goes
// through these, so the byte order is written down once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace trellis::coding {

// Stores the little-endian bytes of a value at `out`; returns the next byte.
// On a little-endian host they are the value's own bytes, copied in one go
// (the compiler does not merge the byte stores by itself).
inline std::uint8_t* put32(std::uint8_t* out, std::uint32_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
  } else {
    for (int shift = 0; shift < 32; shift += 8) {
      *out++ = static_cast<std::uint8_t>((value >> shift) & 0xFFu);
    }
    return out;
  }
}

inline std::uint8_t* put16(std::uint8_t* out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value & 0xFFu);
  out[1] = static_cast<std::uint8_t>(value >> 8);
  return out + 2;
}

inline std::uint8_t* putReal(std::uint8_t* out, float value) {
  return put32(out, std::bit_cast<std::uint32_t>(value));
}

inline void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[4];
  put32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

inline void append16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  std::uint8_t bytes[2];
  put16(bytes, value);
  out.insert(out.end(), bytes, bytes + 2);
}

inline void appendReal(std::vector<std::uint8_t>& out, float value) {
  append32(out, std::bit_cast<std::uint32_t>(value));
}

inline std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint16_t get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::int32_t getInt32(const std::uint8_t* p) {
  return std::bit_cast<std::int32_t>(get32(p));
}

inline float getReal(const std::uint8_t* p) { return std::bit_cast<float>(get32(p)); }

}  // namespace trellis::coding
