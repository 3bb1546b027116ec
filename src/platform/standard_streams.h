// The three standard streams of a program, made safe to use: a stream the
// program was started without (closed descriptor 0, 1 or 2) is taken by
// /dev/null, so that no file the program opens later lands on it and
// receives what was meant for the stream. Writes to standard output are
// then checked at the end.
#pragma once

#include <string>

namespace trellis {

// Call first thing in main. Remembers which streams were missing.
void claimStandardStreams();

// Notes the reason of a failed write to standard output (errno), so the
// report at the end names it; the first one counts.
void noteStandardOutputError(int error);

// Flushes standard output. Empty when everything written
// reached it; otherwise the reason ("No space left on device", or that the
// program was started with standard output closed).
[[nodiscard]] std::string finishStandardOutput();

}  // namespace trellis
