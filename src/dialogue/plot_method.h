// LINTYP: how one data set is drawn (method, polynomial order, extension,
// smoothing, symbol, symbol interval) and its legend.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace trellis {

// Reads and writes the method fields, symbolCode, symbolEvery, legend and
// legendLength of `set`; legendWanted and dataSetNumber (1 to 20) are read
// only; lastAutoSymbol hands out the default symbols 1 to 10 in turn.
void LINTYP(Session& session, DataSetSpec& set, bool legendWanted, std::int32_t dataSetNumber,
            std::int32_t& lastAutoSymbol);

}  // namespace trellis
