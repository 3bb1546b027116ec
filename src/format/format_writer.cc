// formatWrite: format-directed output.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include "format/editing.h"
#include "format/format_limits.h"
#include "format/format_walk.h"
#include "format/numeric_output.h"

namespace trellis {
namespace {

using Kind = FormatItem::Kind;
using format_walk::Flow;

// An executor for format_walk::run, which calls step for each descriptor and endOfFormat at the
// final parenthesis. Text gathers in record_ at pos_ and reaches the sink only through endRecord,
// so finish must follow the walk or the last record is lost.
class Writer {
 public:
  Writer(std::span<const WriteItem> items, RecordSink& sink) : items_(items), sink_(sink) {}

  Flow step(const FormatItem& item) {
    if (format_walk::isDataDescriptor(item.kind)) {
      // The statement ends at the first data descriptor without an item, so literals before it are
      // still written and those after it are not.
      if (next_ == items_.size()) return Flow::stop;
      put(field(item, items_[next_++]));
      return Flow::go;
    }
    // Only pos_ moves here. Blanks appear when a later put writes beyond the gap, so a trailing X
    // does not lengthen the record.
    if (format_walk::movePosition(item, pos_)) return Flow::go;
    switch (item.kind) {
      case Kind::Literal:
        put(item.literal);
        return Flow::go;
      case Kind::Slash:
        endRecord(false);
        return Flow::go;
      case Kind::Colon:
        return next_ == items_.size() ? Flow::stop : Flow::go;
      case Kind::Dollar:
        // This holds for the current record only: a slash or a reversion ends that record closed
        // and clears the flag.
        keepOpen_ = true;
        return Flow::go;
      case Kind::P:
        // The scale stays in force across records and reversion until another P changes it.
        mode_.scale = item.width;
        return Flow::go;
      case Kind::S:
      case Kind::SS:
        mode_.plusSign = false;
        return Flow::go;
      case Kind::SP:
        mode_.plusSign = true;
        return Flow::go;
      case Kind::BN:
      case Kind::BZ:
      case Kind::Group:
      default:  // data and positioning, done above
        return Flow::go;
    }
  }

  // Items left over with nothing to revert to are not written: the format
  // has been processed whole, which is all a format without data
  // descriptors can do.
  Flow endOfFormat(bool canRevert) {
    // Without the canRevert test, leftover items would make the walk repeat forever, as no
    // descriptor would consume them.
    if (next_ == items_.size() || !canRevert) return Flow::stop;
    endRecord(false);
    return Flow::go;
  }

  // Writes the last record even when it is empty, so every statement yields at least one.
  void finish() { endRecord(keepOpen_); }

 private:
  void endRecord(bool open) {
    sink_.writeRecord(record_, open);
    record_.clear();
    pos_ = 0;
    keepOpen_ = false;
  }

  // Writes at the current position, over what T or TL moved back across,
  // blank-filling a gap that X or T left. The record stops growing at its
  // length limit.
  void put(std::string_view s) {
    const std::int64_t limit = format_limits::kMaxRecordLength;
    if (pos_ >= limit) return;
    if (pos_ + static_cast<std::int64_t>(s.size()) > limit) {
      // With two places left before the limit, a five-character field keeps its first two
      // characters.
      s = s.substr(0, static_cast<std::size_t>(limit - pos_));
    }
    const std::size_t at = static_cast<std::size_t>(pos_);
    // With "AB" in the record and pos_ at 5, putting "C" first grows it to six characters, giving
    // "AB   C".
    if (record_.size() < at + s.size()) record_.resize(at + s.size(), ' ');
    // Equal lengths are exchanged, so later text stays in place: "xy" at position 1 of "ABCDE"
    // gives "AxyDE".
    record_.replace(at, s.size(), s);
    pos_ += static_cast<std::int64_t>(s.size());
  }

  std::string field(const FormatItem& item, const WriteItem& value) {
    const std::int32_t w = item.width;
    if (item.kind == Kind::A) return textField(w, value);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      switch (item.kind) {
        case Kind::I:
        case Kind::G:
          // The digits count only for I, and only when the descriptor gave them; G ignores them
          // for an integer.
          return editInteger(*i, w, item.digits, item.hasDigits && item.kind == Kind::I, mode_);
        case Kind::L:
          // Right-justified: L3 gives two blanks and the letter. The subtraction needs a width of
          // at least 1.
          return std::string(static_cast<std::size_t>(w) - 1, ' ') + (*i != 0 ? 'T' : 'F');
        default:
          break;
      }
    } else if (const auto* f = std::get_if<float>(&value)) {
      switch (item.kind) {
        case Kind::F:
          return editFixed(*f, w, item.digits, mode_);
        case Kind::E:
          return editExponent(*f, w, item.digits, item.exponentDigits, 'E', mode_);
        case Kind::D:
          return editExponent(*f, w, item.digits, 0, 'D', mode_);
        case Kind::G:
          return editGeneral(*f, w, item.digits, item.exponentDigits, mode_);
        default:
          break;
      }
    }
    // An item of the wrong kind for its descriptor fills the field with
    // asterisks, as a value that does not fit would.
    return std::string(static_cast<std::size_t>(w == 0 ? 1 : w), '*');
  }

  // Short text is right-justified and long text keeps its left end: "AB" under A5 gives "   AB",
  // "ABCDE" under A2 gives "AB". A zero width takes the text's own length.
  static std::string textField(std::int32_t w, const WriteItem& value) {
    const auto* text = std::get_if<std::string_view>(&value);
    if (!text) return std::string(static_cast<std::size_t>(w == 0 ? 1 : w), '*');
    if (w == 0) return std::string(*text);
    const std::size_t width = static_cast<std::size_t>(w);
    if (text->size() >= width) return std::string(text->substr(0, width));
    return std::string(width - text->size(), ' ') + std::string(*text);
  }

  std::span<const WriteItem> items_;
  RecordSink& sink_;
  std::string record_;
  // May lie beyond the end of record_ until the next put fills the gap.
  std::int64_t pos_ = 0;
  std::size_t next_ = 0;
  bool keepOpen_ = false;
  OutputMode mode_;
};

}  // namespace

void formatWrite(const FormatSpec& format, std::span<const WriteItem> items, RecordSink& sink) {
  Writer writer(items, sink);
  (void)format_walk::run(format, writer);
  // Needed however the walk ended. Its result can be ignored because Writer's steps return only go
  // or stop.
  writer.finish();
}

void formatWrite(const FormatSpec& format, std::initializer_list<WriteItem> items,
                 RecordSink& sink) {
  // The list's array outlives this call, so the span stays valid throughout.
  formatWrite(format, std::span<const WriteItem>(items.begin(), items.size()), sink);
}

void formatWrite(std::string_view format, std::span<const WriteItem> items, RecordSink& sink) {
  std::string error;
  const std::optional<FormatSpec> spec = parseFormat(format, &error);
  // Thrown before a Writer exists, so an invalid format sends nothing to the sink.
  if (!spec) throw std::invalid_argument("invalid format " + std::string(format) + ": " + error);
  formatWrite(*spec, items, sink);
}

void formatWrite(std::string_view format, std::initializer_list<WriteItem> items,
                 RecordSink& sink) {
  formatWrite(format, std::span<const WriteItem>(items.begin(), items.size()), sink);
}

}  // namespace trellis
