// The one rule by which the dialogue and plot composition read an (x, y)
// pair from a data file.
#pragma once

#include <optional>

#include "format/fixed_text.h"
#include "format/format_spec.h"
#include "format/record_io.h"

namespace trellis {

class DataPairReader {
 public:
  // formatText: "*" free form, "COL" + two 2-digit columns, or a user format.
  DataPairReader(const Text127& formatText, bool xBeforeY);

  // Reads the next pair, starting at the beginning of the next record.
  // endOfFile when the file ends before the pair is complete (a partial pair
  // is dropped); error for a value that cannot be converted or a user
  // format that cannot be applied.
  [[nodiscard]] ReadStatus readDataPair(RecordSource& file, float& x, float& y);

 private:
  enum class Kind { freeForm, column, special };
  Kind kind_ = Kind::freeForm;
  bool xBeforeY_ = true;
  int columnA_ = 1, columnB_ = 2;
  std::optional<FormatSpec> format_;  // special format; empty when it does not parse
};

}  // namespace trellis
