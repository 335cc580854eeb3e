#pragma once

// The checker's own walk of DXGI: the same adapters and outputs that nitscope visits, in the
// same order and with the same failure lines, but without a Direct3D device.

#include "checker/platform_view.h"

void walk_platform(platform_view* view);
