// Stand-in until the dialogue room lands.
#include "dialogue/read_data_pair.h"

namespace trellis {

DataPairReader::DataPairReader(const Text127&, bool xBeforeY) : xBeforeY_(xBeforeY) {}

ReadStatus DataPairReader::readDataPair(RecordSource&, float&, float&) {
  return ReadStatus::endOfFile;
}

}  // namespace trellis
