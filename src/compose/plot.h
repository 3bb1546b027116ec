// PLOT: the whole picture of the current graph definition.
#pragma once

#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

void PLOT(Session& session, PlotChannel& channel);

}  // namespace trellis
