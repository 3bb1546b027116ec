// The record of a typed session: every answer read from the keyboard, one
// line each, written as it is given, in a file that copied to TRELLIS.AUT
// replays the run. Records are named by the time they were started, so
// they sort by time, and only the last few are kept.
#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/record_io.h"

namespace trellis {

// TRELLIS-YYYYMMDD-HHMMSS.AUT, with a letter after the seconds when two
// runs start in the same second.
inline constexpr std::string_view kRecordPrefix = "TRELLIS-";
inline constexpr std::string_view kRecordExtension = ".AUT";
// How many records of earlier runs stay beside a new one.
inline constexpr std::size_t kEarlierRecordsKept = 4;

// Whether `name` is a record name this program makes.
[[nodiscard]] bool isRecordName(std::string_view name);
// The name of a record started at `when` (local time), without the letter.
[[nodiscard]] std::string recordNameAt(std::time_t when);
// The records in `folder`, oldest first.
[[nodiscard]] std::vector<std::string> recordsIn(const std::string& folder);

struct StartedRecord {
  std::unique_ptr<RecordSink> sink;  // nullptr when the file cannot be created
  std::string name;
  std::string problem;  // why not
};

// Starts a record in the current folder: under `name` when one is given
// (an existing file is replaced), else under a new time name, and then
// only the newest kEarlierRecordsKept earlier records are kept.
[[nodiscard]] StartedRecord startAnswerRecord(const std::string& name);

}  // namespace trellis
