// The `text` output: one line for every record with its number, byte offset,
// kind and fields, then the problems the decoding met.
#pragma once

#include <string>

#include "output/plot_file_reader.h"

namespace trellis::plot {

// Characters 32 to 126 stand as themselves inside the quotes except '"' and
// '\', which, like every other code, are written \ddd (three decimal digits).
[[nodiscard]] std::string listRecords(const DecodedPlotFile& decoded, const std::string& fileName,
                                      PlotRecordCodes codes);

}  // namespace trellis::plot
