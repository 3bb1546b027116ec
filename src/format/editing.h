// Format-directed and free-form editing of records.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "format/parsed_format.h"
#include "format/record_io.h"

namespace trellis {

// Writes the items under the format to the sink: one or more records (a
// slash or format reversion starts a new one). A closing \ or $ leaves the
// last record open.
void formatWrite(const FormatSpec& format, std::span<const WriteItem> items, RecordSink& sink);
void formatWrite(const FormatSpec& format, std::initializer_list<WriteItem> items,
                 RecordSink& sink);
// The same with a format text. REQUIRES: the text is a valid format (the
// program's own formats); an invalid one throws std::invalid_argument.
void formatWrite(std::string_view format, std::span<const WriteItem> items, RecordSink& sink);
void formatWrite(std::string_view format, std::initializer_list<WriteItem> items, RecordSink& sink);

// Fills the items from one or more records of the source under the format.
[[nodiscard]] ReadStatus formatRead(const FormatSpec& format, std::span<const ReadItem> items,
                                    RecordSource& source);
[[nodiscard]] ReadStatus formatRead(const FormatSpec& format, std::initializer_list<ReadItem> items,
                                    RecordSource& source);
// The same with a format text; a text that does not parse is a read error.
[[nodiscard]] ReadStatus formatRead(std::string_view format, std::span<const ReadItem> items,
                                    RecordSource& source);
[[nodiscard]] ReadStatus formatRead(std::string_view format, std::initializer_list<ReadItem> items,
                                    RecordSource& source);

// Reads values in free form, starting with the next record and continuing on
// as many records as needed.
[[nodiscard]] ReadStatus freeRead(std::span<const ReadItem> items, RecordSource& source);
[[nodiscard]] ReadStatus freeRead(std::initializer_list<ReadItem> items, RecordSource& source);

// Writes texts and integers in free form: every record begins with one
// blank, integers take 12 characters, records hold at most 80 characters.
// Without items it writes an empty line.
void freeWrite(std::span<const WriteItem> items, RecordSink& sink);
void freeWrite(std::initializer_list<WriteItem> items, RecordSink& sink);

}  // namespace trellis
