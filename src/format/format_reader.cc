// formatRead: format-directed input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "format/editing.h"
#include "format/format_walk.h"
#include "format/numeric_input.h"

namespace trellis {
namespace {

using Kind = FormatItem::Kind;
using format_walk::Flow;

class Reader {
 public:
  Reader(std::span<const ReadItem> items, RecordSource& source) : items_(items), source_(source) {}

  // Every statement begins with a new record.
  Flow begin() { return nextRecord(); }

  Flow step(const FormatItem& item) {
    if (format_walk::isDataDescriptor(item.kind)) {
      if (next_ == items_.size()) return Flow::stop;
      return readField(item, items_[next_++]) ? Flow::go : Flow::error;
    }
    if (format_walk::movePosition(item, pos_)) return Flow::go;
    switch (item.kind) {
      case Kind::Literal:
        // Skipped over: its characters are not read.
        pos_ += static_cast<std::int64_t>(item.literal.size());
        return Flow::go;
      case Kind::Slash:
        return nextRecord();
      case Kind::Colon:
        return next_ == items_.size() ? Flow::stop : Flow::go;
      case Kind::BN:
        blankZero_ = false;
        return Flow::go;
      case Kind::BZ:
        blankZero_ = true;
        return Flow::go;
      case Kind::P:
        scale_ = item.width;
        return Flow::go;
      case Kind::Dollar:
      case Kind::S:
      case Kind::SP:
      case Kind::SS:
      case Kind::Group:
        return Flow::go;
      default:  // data and positioning, done above
        break;
    }
    return Flow::error;
  }

  Flow endOfFormat(bool canRevert) {
    if (next_ == items_.size()) return Flow::stop;
    if (!canRevert) return Flow::error;
    return nextRecord();
  }

 private:
  Flow nextRecord() {
    pos_ = 0;
    switch (source_.nextRecord(record_)) {
      case ReadStatus::ok:
        return Flow::go;
      case ReadStatus::endOfFile:
        return Flow::endOfFile;
      case ReadStatus::error:
        break;
    }
    return Flow::error;
  }

  // Character i of the record; -1 past its end.
  int charAt(std::int64_t i) const {
    if (i < 0 || i >= static_cast<std::int64_t>(record_.size())) return -1;
    return static_cast<unsigned char>(record_[static_cast<std::size_t>(i)]);
  }

  // Feeds the next `width` characters of a numeric field to the scanner, a
  // comma ending the field early. False when the scanner rejects one.
  bool feedNumericField(std::int32_t width, NumberScanner& scanner) {
    const std::int64_t end = pos_ + width;
    const std::int64_t recordEnd = static_cast<std::int64_t>(record_.size());
    bool ok = true;
    bool started = false;
    std::int64_t i = pos_;
    for (; i < end && i < recordEnd; ++i) {
      const char c = record_[static_cast<std::size_t>(i)];
      if (c == ',') {
        pos_ = i + 1;
        return ok;
      }
      if (c == ' ' || c == '\t') {
        // Leading blanks are never significant; later ones are zeros under BZ.
        if (blankZero_ && started && ok) ok = scanner.feed('0');
        continue;
      }
      started = true;
      if (ok) ok = scanner.feed(c);
    }
    // The characters past the end of the record are ignored blanks.
    pos_ = end;
    return ok;
  }

  bool readField(const FormatItem& item, const ReadItem& target) {
    switch (item.kind) {
      case Kind::I: {
        auto* p = std::get_if<std::int32_t*>(&target);
        if (!p) return false;
        NumberScanner scanner(true);
        if (!feedNumericField(item.width, scanner)) return false;
        std::int32_t v = 0;
        if (!scanner.finishInteger(v)) return false;
        **p = v;
        return true;
      }
      case Kind::F:
      case Kind::E:
      case Kind::D:
      case Kind::G: {
        auto* p = std::get_if<float*>(&target);
        if (!p) return false;
        NumberScanner scanner(false);
        if (!feedNumericField(item.width, scanner)) return false;
        float v = 0.0f;
        if (!scanner.finishReal(v, item.digits, scale_)) return false;
        **p = v;
        return true;
      }
      case Kind::L:
        return readLogical(item.width, target);
      case Kind::A:
        return readText(item.width, target);
      default:
        return false;
    }
  }

  // Lw into an integer item: 1 for true, 0 for false. Optional blanks, an
  // optional point, then T or F; the rest of the field is not looked at.
  bool readLogical(std::int32_t width, const ReadItem& target) {
    auto* p = std::get_if<std::int32_t*>(&target);
    if (!p) return false;
    const std::int64_t end = pos_ + width;
    std::int64_t i = pos_;
    while (i < end && (charAt(i) == ' ' || charAt(i) == '\t' || charAt(i) == -1)) ++i;
    if (i < end && charAt(i) == '.') ++i;
    const int c = i < end ? charAt(i) : -1;
    pos_ = end;
    if (c == 'T' || c == 't') {
      **p = 1;
    } else if (c == 'F' || c == 'f') {
      **p = 0;
    } else {
      return false;
    }
    return true;
  }

  bool readText(std::int32_t width, const ReadItem& target) {
    const TextRef* text = std::get_if<TextRef>(&target);
    if (!text) return false;
    const std::int64_t length = static_cast<std::int64_t>(text->length);
    const std::int64_t w = width == 0 ? length : width;
    // With w at least the text's length the rightmost characters of the
    // field fill the text; with w shorter the field fills it from the left.
    const std::int64_t from = w >= length ? pos_ + (w - length) : pos_;
    const std::int64_t count = std::min(w, length);
    for (std::int64_t i = 0; i < length; ++i) {
      const int c = i < count ? charAt(from + i) : -1;
      text->data[i] = c < 0 ? ' ' : static_cast<char>(c);
    }
    pos_ += w;
    return true;
  }

  std::span<const ReadItem> items_;
  RecordSource& source_;
  std::string record_;
  std::int64_t pos_ = 0;
  std::size_t next_ = 0;
  bool blankZero_ = true;  // BZ at the start of every statement
  std::int32_t scale_ = 0;
};

ReadStatus toStatus(Flow f) {
  switch (f) {
    case Flow::go:
    case Flow::stop:
      return ReadStatus::ok;
    case Flow::endOfFile:
      return ReadStatus::endOfFile;
    case Flow::error:
      break;
  }
  return ReadStatus::error;
}

}  // namespace

ReadStatus formatRead(const FormatSpec& format, std::span<const ReadItem> items,
                      RecordSource& source) {
  Reader reader(items, source);
  Flow f = reader.begin();
  if (f != Flow::go) return toStatus(f);
  return toStatus(format_walk::run(format, reader));
}

ReadStatus formatRead(const FormatSpec& format, std::initializer_list<ReadItem> items,
                      RecordSource& source) {
  return formatRead(format, std::span<const ReadItem>(items.begin(), items.size()), source);
}

ReadStatus formatRead(std::string_view format, std::span<const ReadItem> items,
                      RecordSource& source) {
  const std::optional<FormatSpec> spec = parseFormat(format);
  if (!spec) return ReadStatus::error;
  return formatRead(*spec, items, source);
}

ReadStatus formatRead(std::string_view format, std::initializer_list<ReadItem> items,
                      RecordSource& source) {
  return formatRead(format, std::span<const ReadItem>(items.begin(), items.size()), source);
}

}  // namespace trellis
