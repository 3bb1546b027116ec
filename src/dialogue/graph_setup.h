// GRAPH1: the graph setup dialogue, page by page: graph type, titles,
// number of data sets and legend, each data set's file and plotting
// method, then the scaling of every axis.
#pragma once

#include "session/session.h"

namespace trellis {

void GRAPH1(Session& session);

}  // namespace trellis
