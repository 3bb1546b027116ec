/*
 * Checks how a driver file is read from a byte source that may never end or may fail partway.
 * Small sources made for the tests feed readDeviceFile, and the checks look at the image, the
 * reported problems and, for the endless case, how many bytes were taken. Reading has to stop by
 * itself, either at the entry for code 185 or at the largest size a driver file can have.
 */
#include "output/device_file_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace trellis {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A source of endless bytes that counts how many were asked for, as
// /dev/zero would be if it could tell.
class EndlessSource final : public ByteSource {
 public:
  explicit EndlessSource(Bytes head, std::uint8_t fill) : head_(std::move(head)), fill_(fill) {}
  std::size_t read(std::span<std::uint8_t> out) override {
    for (std::uint8_t& b : out) {
      b = served_ < head_.size() ? head_[served_] : fill_;
      ++served_;
    }
    // The request is always filled completely, so the source itself never gives the reader a
    // reason to stop.
    return out.size();
  }
  // This counts the bytes handed out and also serves as the position in head_.
  std::size_t served_ = 0;

 private:
  Bytes head_;
  std::uint8_t fill_;
};

Bytes fixedPartThen(const Bytes& font) {
  Bytes b(kDeviceFixedPartSize + font.size(), 0);
  for (std::size_t i = 0; i < font.size(); ++i) b[kDeviceFixedPartSize + i] = font[i];
  return b;
}

TEST(DeviceFileSourceTest, AnEndlessSourceIsReadOnlyUpToTheLargestDriverFile) {
  // Every code 32 to 184 with 52 points: the largest file the format allows,
  // less its last entry, and then nothing but more point bytes.
  Bytes font;
  // The 153 entries take 2 + 156 = 158 bytes each, 24174 in all. With the 533 bytes of the fixed
  // part that makes 24707, exactly one full entry short of 24865.
  for (int code = 32; code < 185; ++code) {
    font.push_back(static_cast<std::uint8_t>(code));
    font.push_back(52);
    font.insert(font.end(), 3 * 52, 1);
  }
  // The fill byte 40 is allowed both as a code and as a point count, so the tail raises no problem
  // of its own and the size limit is the one error.
  EndlessSource source(fixedPartThen(font), 40);
  const DeviceFileDecoded d = readDeviceFile(source);
  EXPECT_FALSE(d.image);
  // One byte beyond the limit may be fetched, but no more.
  EXPECT_LE(source.served_, kDeviceFileMaxSize + 1);
  ASSERT_EQ(d.errors.size(), 1u);
  EXPECT_EQ(d.errors[0].offset, kDeviceFileMaxSize);
  EXPECT_EQ(d.errors[0].message,
            "no stroke font entry for code 185 within 24865 bytes, the most a driver file holds");
}

TEST(DeviceFileSourceTest, ZerosGiveAFewProblemsAndACountOfTheRest) {
  EndlessSource zeros({}, 0);
  const DeviceFileDecoded d = readDeviceFile(zeros);
  EXPECT_FALSE(d.image);
  // The list is capped, and its last place holds the note about the problems left out.
  ASSERT_EQ(d.errors.size(), kMaxDeviceFileProblems);
  EXPECT_EQ(d.errors[0].offset, kDeviceFixedPartSize);
  EXPECT_EQ(d.errors[0].message, "stroke font code 0 outside 32 to 185");
  EXPECT_NE(d.errors.back().message.find("more problems not shown"), std::string::npos);
}

TEST(DeviceFileSourceTest, WhatFollowsTheEntryFor185IsNeverNeeded) {
  // The zeros that follow would be refused as codes if they were read as entries, so getting an
  // image shows that they were ignored.
  EndlessSource source(fixedPartThen({65, 1, 5, 5, 3, 185, 0}), 0);
  const DeviceFileDecoded d = readDeviceFile(source);
  ASSERT_TRUE(d.image);
  EXPECT_EQ(d.image->profile.strokeFont.glyph(65)->count, 1);
}

TEST(DeviceFileSourceTest, AFailedReadNamesTheByteWhereItFailed) {
  class Failing final : public ByteSource {
   public:
    std::size_t read(std::span<std::uint8_t> out) override {
      // The first read delivers 100 bytes and the second none. Only failed() tells this apart from
      // a file that ends there, and the error offset is the count of bytes delivered before.
      if (done_) return 0;
      done_ = true;
      std::fill_n(out.begin(), 100, 0);
      return 100;
    }
    bool failed() const override { return done_; }
    bool done_ = false;
  } source;
  const DeviceFileDecoded d = readDeviceFile(source);
  EXPECT_FALSE(d.image);
  ASSERT_EQ(d.errors.size(), 1u);
  EXPECT_EQ(d.errors[0].offset, 100u);
  EXPECT_EQ(d.errors[0].message, "cannot be read");
}

}  // namespace
}  // namespace trellis
