// The one rule by which the dialogue and plot composition read an (x, y)
// pair from a data file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "format/fixed_text.h"
#include "format/parsed_format.h"
#include "format/record_io.h"

namespace trellis {

class DataPairReader {
 public:
  // formatText: "*" then blanks for free form; "COL" + two 2-digit column
  // numbers a < b (values counted as in free-form input, not characters)
  // for column format; anything else a user format, parsed here once. A
  // user format that does not parse, or has no data descriptor, and a COL
  // text whose columns are not 1 <= a < b <= 99, make every read an error.
  DataPairReader(const Text127& formatText, bool xBeforeY);

  // Reads the next pair, starting at the beginning of the next record.
  // endOfFile when the file ends before the pair is complete (a partial pair
  // is dropped); error for a value that cannot be converted or a user
  // format that cannot be applied. Values the record leaves unset (a free
  // form slash or null value) keep what x and y held.
  [[nodiscard]] ReadStatus readDataPair(RecordSource& file, float& x, float& y);

  enum class Kind { freeForm, column, special };
  [[nodiscard]] Kind kind() const { return kind_; }

 private:
  Kind kind_ = Kind::freeForm;
  bool xBeforeY_ = true;
  bool usable_ = true;
  std::int32_t columnA_ = 1, columnB_ = 2;
  std::optional<FormatSpec> format_;  // special format; empty when it does not parse
  std::array<float, 99> values_{};    // the first b values of a column-format record
};

// Passes records through from a data file, remembering how many were read
// and the last one, so that a read error can name its record.
class RecordCounter final : public RecordSource {
 public:
  explicit RecordCounter(RecordSource& file) : file_(file) {}
  ReadStatus nextRecord(std::string& record) override {
    const ReadStatus status = file_.nextRecord(record);
    if (status == ReadStatus::ok) {
      ++count_;
      last_ = record;
    }
    return status;
  }
  // Records read so far; the last one is record number count().
  [[nodiscard]] std::int32_t count() const { return count_; }
  [[nodiscard]] const std::string& lastRecord() const { return last_; }

 private:
  RecordSource& file_;
  std::int32_t count_ = 0;
  std::string last_;
};

}  // namespace trellis
