// Stand-in until the dialogue room lands.
#include "dialogue/graph_setup.h"

namespace trellis {

void GRAPH1(Session&) {}

}  // namespace trellis
