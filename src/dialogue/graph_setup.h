// GRAPH1: the graph setup dialogue, page by page: graph type, titles,
// number of data sets and legend, each data set's file and plotting
// method, then the scaling of every axis.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace trellis {

void GRAPH1(Session& session);

// The axis kinds of a graph type (1 to 12).
[[nodiscard]] bool xAxisIsLog(std::int32_t graphType);
[[nodiscard]] bool leftAxisIsLog(std::int32_t graphType);
[[nodiscard]] bool rightAxisIsLog(std::int32_t graphType);

}  // namespace trellis
