// TwLayoutGrid sits with the controls, whose editors arrange their parts in it.
#pragma once

#include "controls/layouts/grid_layout.h"
