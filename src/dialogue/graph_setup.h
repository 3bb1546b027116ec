// GRAPH1: the graph setup dialogue, page by page.
#pragma once

#include "session/session.h"

namespace trellis {

void GRAPH1(Session& session);

}  // namespace trellis
