// PLTKEY: the legend key, a sample symbol and the legend text of each data
// set drawn with symbols, at the ten fixed slots of the device profile.
#pragma once

#include <cstdint>
#include <span>

#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// A data set takes a slot when its number is 10 or less, its method draws
// symbols (1, 3, 4 or 6) and its legendLength is above 0. Slots are taken
// in the order of the set numbers; all samples are drawn before the first
// text. `dataSets` supplies each set's method, symbolCode, legend and
// legendLength; sets beyond dataSetCount, beyond the span or beyond the
// tenth are never read.
void PLTKEY(Session& session, std::span<const DataSetSpec> dataSets, std::int32_t dataSetCount,
            PlotChannel& channel);

// Whether data set `number` (1-based) takes a slot in the key.
[[nodiscard]] bool takesKeySlot(const DataSetSpec& set, std::int32_t number);

}  // namespace trellis
