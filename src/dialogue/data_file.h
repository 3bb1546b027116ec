// GETDTA: the data file of one data set (name, axis side, format kind and
// x/y order), read once for its extremes. The scan itself is shared with
// the data-file checker so that both read a file the same way.
#pragma once

#include <cstdint>
#include <functional>

#include "format/fixed_text.h"
#include "format/record_io.h"
#include "session/session.h"

namespace trellis {

// Largest and smallest x and y of a data set, exactly as read.
struct DataRange {
  float largestX = 0.0f;
  float smallestX = 0.0f;
  float largestY = 0.0f;
  float smallestY = 0.0f;
};

struct DataScan {
  std::int32_t pairs = 0;        // pairs taken, at most kMaxPoints
  bool moreThanMaximum = false;  // a pair beyond kMaxPoints was present
  bool readError = false;        // a value could not be converted, or the format applied
  DataRange range;               // meaningful when pairs > 0
};

// Reads pairs from the start of `file` until its end, a read error, or one
// pair more than kMaxPoints (which does not count). onPair, when given, is
// called with the number (from 1) and the values of each pair taken.
[[nodiscard]] DataScan scanDataFile(
    RecordSource& file, const Text127& formatText, bool xBeforeY,
    const std::function<void(std::int32_t, float, float)>& onPair = {});

// The default extension: ".DAT" right after the last non-blank character of
// a name that has no period. A name with no room left for it in the field
// is left unchanged.
void addDefaultExtension(Text127& name);

// Asks for and reads the data file of data set `dataSetNumber`; fills the
// file fields of `set` and, when the file holds a pair, `range`.
void GETDTA(Session& session, std::int32_t dataSetNumber, bool hasRightAxis, DataRange& range,
            DataSetSpec& set);

}  // namespace trellis
