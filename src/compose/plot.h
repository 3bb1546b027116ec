// PLOT: the whole picture of the current graph definition.
#pragma once

#include "output/plot_channel.h"
#include "session/session.h"

namespace trellis {

// Draws, in this order: the main title, subtitle, x title, left y title and
// (with a right axis) right y title; the frame; the legend key when there
// are data sets and a legend is wanted; the x axis, the left y axis and the
// right y axis, each linear (AXIS) or logarithmic (PLTLOG) as the graph type
// says; then every data set, its file read anew from the start (at most
// 1000 pairs, more are left unread without a message), drawn by PLTDTA
// (methods other than 5 and 7) and then by FIT (methods 4 and up). Titles,
// frame and axes use framePen, each set its own setPen.
//
// Stops the program (FatalStop) for a graph type outside 1 to 12 when data
// sets are to be drawn, a data file that cannot be opened ("Error opening
// input file number" and the set number in 12 characters) and a pair that
// cannot be read; whatever was drawn before stays drawn. The same calls
// happen whether previewActive is set or not: the primitives decide where
// they go. Keeps nothing from one call to the next.
void PLOT(Session& session, PlotChannel& channel);

}  // namespace trellis
