#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace trellis::fuzz {

void propertyFailed(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace trellis::fuzz
