// A session header that reaches up into the drawing.
#pragma once

#include <string>

#include "compose/plot.h"
#include "format/editing.h"
