/*
 * Checks the byte coding of 16-bit and 32-bit words and of floats, first against fixed bytes and
 * then by writing values and reading them back.
 */
#include "output/coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace trellis {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Coding, WordsAreStoredLowByteFirst) {
  Bytes out;
  coding::append32(out, 0x11223344u);
  coding::append16(out, 0xA1B2u);
  coding::appendReal(out, -2.0f);
  // The bits of -2.0f are 0xC0000000, so its only nonzero byte comes last.
  EXPECT_EQ(out, (Bytes{0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1, 0x00, 0x00, 0x00, 0xC0}));

  std::uint8_t at[10] = {};
  std::uint8_t* p = coding::put32(at, 0x11223344u);
  p = coding::put16(p, 0xA1B2u);
  p = coding::putReal(p, -2.0f);
  // Each put function returns the place after what it wrote: 4 + 2 + 4 bytes lead to at + 10.
  EXPECT_EQ(p, at + 10);
  EXPECT_EQ(Bytes(at, at + 10), out);
}

TEST(Coding, ValuesReadBackAsWritten) {
  const std::uint32_t words[] = {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu};
  for (const std::uint32_t w : words) {
    Bytes out;
    coding::append32(out, w);
    EXPECT_EQ(coding::get32(out.data()), w);
    // The same bytes read as signed: 0xFFFFFFFF comes back as -1.
    EXPECT_EQ(coding::getInt32(out.data()), static_cast<std::int32_t>(w));
  }
  const std::uint16_t halves[] = {0u, 1u, 0x8000u, 0xFFFFu};
  for (const std::uint16_t h : halves) {
    Bytes out;
    coding::append16(out, h);
    EXPECT_EQ(coding::get16(out.data()), h);
  }
  const float reals[] = {0.0f,
                         -0.0f,
                         1.0f,
                         8.5f,
                         1.0e-40f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::infinity()};
  for (const float r : reals) {
    Bytes out;
    coding::appendReal(out, r);
    const float back = coding::getReal(out.data());
    EXPECT_EQ(back, r);
    // 0.0f and -0.0f compare equal, so only the sign bit shows that the zero kept its sign.
    EXPECT_EQ(std::signbit(back), std::signbit(r));
  }
  Bytes nan;
  // NaN is not equal even to itself, so it cannot go through the loop above.
  coding::appendReal(nan, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(coding::getReal(nan.data())));
}

}  // namespace
}  // namespace trellis
