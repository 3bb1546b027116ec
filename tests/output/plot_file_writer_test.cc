#include "output/plot_file_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "output/coding.h"
#include "session/fatal_stop.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;

using Bytes = std::vector<std::uint8_t>;

TEST(PlotFileWriter, RealsAreLittleEndianSinglePrecision) {
  Bytes out;
  coding::appendReal(out, 1.0f);
  EXPECT_EQ(out, (Bytes{0x00, 0x00, 0x80, 0x3F}));
}

TEST(PlotFileWriter, TextRecordForABCHolds27Bytes) {
  MemoryByteSink sink;
  PlotFileWriter writer(sink, "OUT.PLT");
  writer.writeText(1.0f, 2.0f, 4u, 0.15f, 0u, "ABC");
  const Bytes expected = {
      0x00, 0x00, 0x80, 0x3F,  // x 1.0
      0x00, 0x00, 0x00, 0x40,  // y 2.0
      0x04, 0x00, 0x00, 0x00,  // text code
      0x9A, 0x99, 0x19, 0x3E,  // size 0.15
      0x00, 0x00, 0x00, 0x00,  // direction 0
      0x03, 0x00, 0x00, 0x00,  // n
      65,   66,   67,
  };
  EXPECT_EQ(sink.bytes(), expected);
  EXPECT_EQ(writer.bytesWritten(), 27u);
}

TEST(PlotFileWriter, PointRecordsAndTheEndRecord) {
  MemoryByteSink sink;
  PlotFileWriter writer(sink, "OUT.PLT");
  writer.writePoint(-0.5f, 11.0f, 0x01020304u);  // codes are copied, whatever they hold
  writer.writeEnd();
  writer.close();
  const Bytes expected = {
      0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x30, 0x41, 0x04, 0x03, 0x02, 0x01,
      0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(sink.bytes(), expected);
  EXPECT_TRUE(sink.closed());
}

// A sink that takes `room` bytes and then refuses, and may refuse to close.
class FullDisk final : public ByteSink {
 public:
  FullDisk(std::size_t room, bool closeFails) : room_(room), closeFails_(closeFails) {}
  bool write(std::span<const std::uint8_t> bytes) override {
    if (bytes.size() > room_) return false;
    room_ -= bytes.size();
    return true;
  }
  bool close() override { return !closeFails_; }

 private:
  std::size_t room_;
  bool closeFails_;
};

TEST(PlotFileWriter, AWriteOrCloseFailureStopsNamingTheFile) {
  FullDisk noRoom(12, false);
  PlotFileWriter writer(noRoom, "GRAPH.PLT");
  writer.writePoint(1.0f, 1.0f, 3u);
  try {
    writer.writePoint(2.0f, 2.0f, 2u);
    FAIL() << "the second record did not fit";
  } catch (const FatalStop& stop) {
    ASSERT_EQ(stop.lines().size(), 1u);
    EXPECT_THAT(stop.lines()[0], HasSubstr("GRAPH.PLT")) << stop.lines()[0];
  }

  FullDisk failsAtClose(1000, true);
  PlotFileWriter closing(failsAtClose, "LATE.PLT");
  closing.writeEnd();
  EXPECT_THROW(closing.close(), FatalStop);
}

}  // namespace
}  // namespace trellis
