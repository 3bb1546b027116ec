// Stand-in until the dialogue room lands.
#include "dialogue/scale.h"

namespace trellis {

void SPAN(float, std::int32_t& power) { power = 0; }
void SCALMT(float&, float&, std::int32_t& decimals) { decimals = 1; }
std::int32_t DIVISI(float, std::int32_t, std::int32_t) { return 1; }

}  // namespace trellis
