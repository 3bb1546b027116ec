// The last words of a run that a signal ends: SIGINT, SIGTERM or SIGHUP
// write the notice set last on standard error (the earlier plot file kept,
// the record of the answers), then end the process as the signal would.
#pragma once

#include <string_view>

namespace trellis {

// Installs the handler for the three signals; a signal the process
// ignores (started under nohup, or in the background) stays ignored.
void installStopNotice();
// The bytes to write, line ends included; at most 4095 are kept. Safe to
// call at any time: the signals wait while the notice changes.
void setStopNotice(std::string_view text);

}  // namespace trellis
