// Fuzzes the plot-file decoder, which the renderer runs on files from any
// run, finished or cut short.
//
// Input layout: bytes 0-2 are the move, draw and text codes of the driver
// (each taken modulo 8, so coinciding codes and the end code 0 occur); the
// rest is the plot file, read through a source that hands it out in pieces
// of 1 to 16 bytes (byte 3 sets the piece size) to exercise the buffering.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_input.h"
#include "output/plot_file_reader.h"

namespace {

using namespace trellis;

class PiecewiseSource final : public ByteSource {
 public:
  PiecewiseSource(std::span<const std::uint8_t> bytes, std::size_t piece)
      : bytes_(bytes), piece_(piece) {}
  std::size_t read(std::span<std::uint8_t> out) override {
    const std::size_t n = std::min({out.size(), piece_, bytes_.size() - pos_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
    pos_ += n;
    return n;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t piece_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 4) return 0;
  const PlotRecordCodes codes{bytes[0] % 8u, bytes[1] % 8u, bytes[2] % 8u};
  const std::span<const std::uint8_t> file(bytes + 4, size - 4);
  PiecewiseSource source(file, 1 + bytes[3] % 16u);
  const DecodedPlotFile decoded = decodePlotFile(source, codes);

  // The records tile the file from its start: each begins where the one
  // before it ended, and none reaches past the end.
  std::uint64_t at = 0;
  for (const PlotRecord& record : decoded.records) {
    if (record.offset != at) fuzz::propertyFailed("records do not follow one another");
    at += record.byteLength();
    if (at > file.size()) fuzz::propertyFailed("a record reaches past the end of the file");
  }
  if (decoded.ended !=
      (!decoded.records.empty() && decoded.records.back().kind == PlotRecordKind::end)) {
    fuzz::propertyFailed("ended disagrees with the last record");
  }
  if (!decoded.error && !decoded.ended && !decoded.cut && at != file.size()) {
    fuzz::propertyFailed("bytes left undecoded without an error");
  }
  if (decoded.cut && at >= file.size()) {
    fuzz::propertyFailed("a cut reported where the records fill the file");
  }
  for (const PlotRecord& record : decoded.records) {
    if (record.chars.size() > kLongestText) fuzz::propertyFailed("a text kept past kLongestText");
  }
  if (!decoded.ended && decoded.warnings.empty() && !decoded.error) {
    fuzz::propertyFailed("a file without its end record passed without a warning");
  }
  return 0;
}
