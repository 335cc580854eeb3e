#pragma once

// The checker's own walk of DXGI: the same adapters and outputs that nitscope visits, in the
// same order and with the same failure lines, and the same Direct3D 11 device and desktop-mode
// search on each.

#include "checker/platform_view.h"

void walk_platform(platform_view* view);
