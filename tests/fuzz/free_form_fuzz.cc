// Fuzzes free-form reading: lists of integers, reals and texts read from
// the records of a data file or an answer, again and again from one source
// until it runs out or an item does not convert.
//
// Input layout: byte 0 chooses the items (two bits each for four items:
// integer, real, 6-character text, 127-character text); the rest are the
// records, one per line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "format/editing.h"
#include "fuzz_input.h"

namespace {

using namespace trellis;

// Guard bytes around every text: a reader that writes past a field's
// length changes them.
constexpr char kGuard = '\x5a';

struct GuardedText {
  char before[8];
  char text[127];
  char after[8];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t selector = bytes[0];
  std::vector<std::string> records = fuzz::splitRecords(fuzz::asText(bytes + 1, size - 1));

  std::int32_t ints[4] = {};
  float reals[4] = {};
  GuardedText texts[4];
  std::vector<ReadItem> items;
  for (int k = 0; k < 4; ++k) {
    std::memset(&texts[k], kGuard, sizeof texts[k]);
    switch ((selector >> (2 * k)) & 3) {
      case 0:
        items.emplace_back(&ints[k]);
        break;
      case 1:
        items.emplace_back(&reals[k]);
        break;
      case 2:
        items.emplace_back(TextRef{texts[k].text, 6});
        break;
      default:
        items.emplace_back(TextRef{texts[k].text, sizeof texts[k].text});
        break;
    }
  }

  StringRecordSource source(std::move(records));
  std::size_t lastConsumed = 0;
  for (int read = 0; read < 10000; ++read) {
    if (freeRead(items, source) != ReadStatus::ok) break;
    // Every read starts with a new record: a source that stops moving would
    // make the caller's loop endless.
    if (source.consumed() == lastConsumed)
      fuzz::propertyFailed("freeRead succeeded without a record");
    lastConsumed = source.consumed();
  }
  for (int k = 0; k < 4; ++k) {
    const std::size_t length = ((selector >> (2 * k)) & 3) == 2 ? 6 : 127;
    for (char c : texts[k].before)
      if (c != kGuard) fuzz::propertyFailed("text written before its field");
    for (char c : texts[k].after)
      if (c != kGuard) fuzz::propertyFailed("text written after its field");
    for (std::size_t i = length; i < sizeof texts[k].text; ++i)
      if (texts[k].text[i] != kGuard) fuzz::propertyFailed("text written past its length");
  }
  return 0;
}
