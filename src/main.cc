// Stand-in until the session room lands.
#include <cstdio>

int main() {
  std::puts(" TRELLIS - Engineering Graphics System V2.16");
  return 0;
}
