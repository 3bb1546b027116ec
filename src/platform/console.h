// The console: the screen and keyboard of the dialogue.
//
// Texts inside the program are code page 437; a console implementation turns
// them into what the terminal shows (UTF-8 where the locale says so) and
// turns typed characters back.
#pragma once

#include <string_view>

#include "format/record_io.h"

namespace trellis {

class Console : public RecordSink {
 public:
  // Blanks the text screen and puts the cursor home.
  virtual void clearTextScreen() = 0;
  // Writes one line to the error stream (standard error on a terminal). Used
  // for the lines of a fatal stop, which must reach the user even while the
  // dialogue goes to the null device.
  virtual void writeErrorLine(std::string_view cp437Line) = 0;
  // The keyboard: typed answer lines, one record per line.
  virtual RecordSource& keyboard() = 0;
};

}  // namespace trellis
