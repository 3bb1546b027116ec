// A drawing header that may use the session below it.
#pragma once

#include "session/state.h"
