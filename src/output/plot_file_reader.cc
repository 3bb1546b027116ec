#include "output/plot_file_reader.h"

#include <bit>
#include <cmath>
#include <span>
#include <utility>

#include "output/coding.h"

namespace trellis {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::string codeList(const PlotRecordCodes& codes) {
  return "move " + std::to_string(codes.move) + ", draw " + std::to_string(codes.draw) + ", text " +
         std::to_string(codes.text);
}

std::string describeValue(float v) {
  if (std::isnan(v)) return "nan";
  return v > 0 ? "inf" : "-inf";
}

}  // namespace

std::string PlotRecordCodes::coincidence() const {
  std::string out;
  auto add = [&](const char* a, const char* b, std::uint32_t code) {
    if (!out.empty()) out += "; ";
    out += std::string(a) + " and " + b + " share code " + std::to_string(code);
  };
  if (text == draw) add("text", "draw", text);
  if (text == move) add("text", "move", text);
  if (draw == move) add("draw", "move", draw);
  return out;
}

const char* kindName(PlotRecordKind kind) {
  switch (kind) {
    case PlotRecordKind::move:
      return "move";
    case PlotRecordKind::draw:
      return "draw";
    case PlotRecordKind::text:
      return "text";
    case PlotRecordKind::end:
      return "end";
  }
  return "?";
}

std::size_t PlotFileReader::fill(std::size_t count) {
  while (buffer_.size() - position_ < count && !sourceDone_) {
    if (position_ > kChunk) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
      position_ = 0;
    }
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    const std::size_t got = source_.read(std::span<std::uint8_t>(buffer_.data() + old, kChunk));
    buffer_.resize(old + got);
    if (got == 0) sourceDone_ = true;
  }
  const std::size_t available = buffer_.size() - position_;
  return available < count ? available : count;
}

std::uint32_t PlotFileReader::word(std::size_t at) const {
  return coding::get32(buffer_.data() + position_ + at);
}

std::nullopt_t PlotFileReader::fail(std::uint64_t offset, std::string message) {
  error_ = PlotFileProblem{offset, std::move(message)};
  return std::nullopt;
}

// Code 0 ends the file. When the driver uses 0 itself, only the writer's own
// end record (1.0, 1.0, 0) standing as the file's last 12 bytes counts as the
// end, so that ordinary records with that code anywhere else keep their kind.
bool PlotFileReader::isEndRecord(float x, float y, std::uint32_t code, bool lastInFile) const {
  if (code != kEndRecordCode) return false;
  const bool driverUsesZero = codes_.move == kEndRecordCode || codes_.draw == kEndRecordCode ||
                              codes_.text == kEndRecordCode;
  if (!driverUsesZero) return true;
  return lastInFile && x == kEndRecordX && y == kEndRecordY;
}

std::optional<PlotRecord> PlotFileReader::next() {
  if (error_ || endSeen_) return std::nullopt;
  const std::uint64_t start = consumed_;
  const std::size_t have = fill(kPointRecordSize);
  if (have == 0) {
    if (source_.failed()) return fail(start, "the file cannot be read");
    return std::nullopt;
  }
  if (have < kPointRecordSize) {
    return fail(start, "truncated record: " + std::to_string(have) + " of " +
                           std::to_string(kPointRecordSize) + " bytes");
  }

  PlotRecord record;
  record.offset = start;
  record.x = std::bit_cast<float>(word(offsetOf(PlotWord::x)));
  record.y = std::bit_cast<float>(word(offsetOf(PlotWord::y)));
  record.code = word(offsetOf(PlotWord::code));

  const bool lastInFile = fill(kPointRecordSize + 1) == kPointRecordSize;
  if (isEndRecord(record.x, record.y, record.code, lastInFile)) {
    record.kind = PlotRecordKind::end;
    position_ += kPointRecordSize;
    consumed_ += kPointRecordSize;
    endSeen_ = true;
    return record;
  }

  // Where the driver gives two kinds the same code, text wins over draw and
  // draw over move (docs/plot-file-format.md, "Coinciding codes").
  if (record.code == codes_.text) {
    record.kind = PlotRecordKind::text;
  } else if (record.code == codes_.draw) {
    record.kind = PlotRecordKind::draw;
  } else if (record.code == codes_.move) {
    record.kind = PlotRecordKind::move;
  } else {
    return fail(start, "unknown record code " + std::to_string(record.code) + " (" +
                           codeList(codes_) + ")");
  }
  const char* kind = kindName(record.kind);
  if (!std::isfinite(record.x)) {
    return fail(start, std::string(kind) + " record: x is " + describeValue(record.x));
  }
  if (!std::isfinite(record.y)) {
    return fail(start, std::string(kind) + " record: y is " + describeValue(record.y));
  }

  std::size_t length = kPointRecordSize;
  if (record.kind == PlotRecordKind::text) {
    const std::size_t header = fill(kTextHeaderSize);
    if (header < kTextHeaderSize) {
      return fail(start, "truncated text record: " + std::to_string(header) + " of " +
                             std::to_string(kTextHeaderSize) + " bytes");
    }
    record.size = std::bit_cast<float>(word(offsetOf(PlotWord::size)));
    record.direction = word(offsetOf(PlotWord::direction));
    const auto count = std::bit_cast<std::int32_t>(word(offsetOf(PlotWord::count)));
    if (!std::isfinite(record.size)) {
      return fail(start, "text record: size is " + describeValue(record.size));
    }
    if (count < 1) {
      return fail(start, "text record: count " + std::to_string(count) + " is below 1");
    }
    const auto n = static_cast<std::size_t>(count);
    const std::size_t available = fill(kTextHeaderSize + n);
    if (available < kTextHeaderSize + n) {
      return fail(start, "text record: count " + std::to_string(count) +
                             " runs past the end of the file (" +
                             std::to_string(available - kTextHeaderSize) + " bytes left)");
    }
    const auto* chars = buffer_.data() + position_ + kTextHeaderSize;
    record.chars.assign(reinterpret_cast<const char*>(chars), n);
    length = kTextHeaderSize + n;
  }
  position_ += length;
  consumed_ += length;
  return record;
}

std::uint64_t PlotFileReader::bytesAfterEnd() {
  std::uint64_t total = 0;
  for (;;) {
    const std::size_t have = fill(kChunk);
    if (have == 0) return total;
    total += have;
    position_ += have;
  }
}

DecodedPlotFile decodePlotFile(ByteSource& source, PlotRecordCodes codes) {
  DecodedPlotFile out;
  PlotFileReader reader(source, codes);
  while (auto record = reader.next()) out.records.push_back(std::move(*record));
  out.error = reader.error();
  out.ended = reader.endSeen();
  if (out.error) return out;
  if (out.ended) {
    const std::uint64_t endOffset = reader.offset();
    if (const std::uint64_t extra = reader.bytesAfterEnd(); extra > 0) {
      out.warnings.push_back(
          {endOffset, std::to_string(extra) + " bytes after the end record were not read"});
    }
  } else {
    out.warnings.push_back(
        {reader.offset(), "no end record after " + std::to_string(out.records.size()) +
                              " records: the file was cut short (by a fatal stop?)"});
  }
  return out;
}

}  // namespace trellis
