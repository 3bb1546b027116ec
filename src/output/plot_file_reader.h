// The plot-file reader: the mirror of PlotFileWriter. It turns the bytes of
// a plot file back into move, draw, text and end records, using the record
// codes of the driver that wrote it. docs/plot-file-format.md documents the
// format, the edge rules and every message below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/plot_file_format.h"
#include "platform/byte_stream.h"
#include "session/records.h"

namespace trellis {

// The three codes of the driver, compared with the code field of each record.
struct PlotRecordCodes {
  std::uint32_t move = 0;
  std::uint32_t draw = 0;
  std::uint32_t text = 0;

  [[nodiscard]] static PlotRecordCodes of(const DeviceProfile& device) {
    return {device.moveCode, device.drawCode, device.textCode};
  }
  // Names the kinds whose codes coincide ("draw and move share code 2"),
  // empty when all three differ. The reader still decodes such a file by the
  // rule text > draw > move.
  [[nodiscard]] std::string coincidence() const;
};

enum class PlotRecordKind { move, draw, text, end };

// "move", "draw", "text" or "end".
[[nodiscard]] const char* kindName(PlotRecordKind kind);

struct PlotRecord {
  PlotRecordKind kind = PlotRecordKind::move;
  std::uint64_t offset = 0;  // of the record's first byte in the file
  float x = 0.0f;
  float y = 0.0f;
  std::uint32_t code = 0;
  // Text records only.
  float size = 0.0f;
  std::uint32_t direction = 0;  // the 4 bytes as stored: 0 is horizontal, anything else vertical
  std::string chars;            // the n character codes, one byte each

  [[nodiscard]] bool horizontal() const { return direction == 0; }
  [[nodiscard]] std::size_t byteLength() const {
    return kind == PlotRecordKind::text ? kTextHeaderSize + chars.size() : kPointRecordSize;
  }
};

struct PlotFileProblem {
  std::uint64_t offset = 0;  // of the record concerned
  std::string message;       // e.g. "unknown record code 7 (move 3, draw 2, text 4)"
};

class PlotFileReader {
 public:
  // The source must outlive the reader.
  PlotFileReader(ByteSource& source, PlotRecordCodes codes) : source_(source), codes_(codes) {}

  // The next record, or nullopt when there are no more: the bytes ran out,
  // the end record was read (it is returned first), or a record could not be
  // decoded, in which case error() says why and where.
  [[nodiscard]] std::optional<PlotRecord> next();

  [[nodiscard]] const std::optional<PlotFileProblem>& error() const { return error_; }
  [[nodiscard]] bool endSeen() const { return endSeen_; }
  // After the end record: how many bytes follow it (they are not decoded).
  [[nodiscard]] std::uint64_t bytesAfterEnd();
  // Offset of the next byte to be decoded.
  [[nodiscard]] std::uint64_t offset() const { return consumed_; }

 private:
  // Makes at least `count` bytes available from the read position when the
  // source has them; returns how many are available (at most `count`).
  std::size_t fill(std::size_t count);
  [[nodiscard]] std::uint32_t word(std::size_t at) const;
  std::nullopt_t fail(std::uint64_t offset, std::string message);
  [[nodiscard]] bool isEndRecord(float x, float y, std::uint32_t code, bool lastInFile) const;

  ByteSource& source_;
  PlotRecordCodes codes_;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;    // read position in buffer_
  std::uint64_t consumed_ = 0;  // file offset of buffer_[position_]
  bool sourceDone_ = false;
  bool endSeen_ = false;
  std::optional<PlotFileProblem> error_;
};

struct DecodedPlotFile {
  std::vector<PlotRecord> records;  // in file order, the end record included
  bool ended = false;               // the end record was read
  // Decoding stopped here; the records before it are sound.
  std::optional<PlotFileProblem> error;
  // The file decoded but is not whole: no end record (a run cut short by a
  // fatal stop), or bytes after the end record.
  std::vector<PlotFileProblem> warnings;
};

[[nodiscard]] DecodedPlotFile decodePlotFile(ByteSource& source, PlotRecordCodes codes);

}  // namespace trellis
