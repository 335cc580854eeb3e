#pragma once

// Whether DXGI changed while nitscope ran: the checker walks it before and after the run, and a
// report can only be held to a platform that stood still (HDR switched on, a display plugged
// in, a new desktop mode all change what nitscope was right to print).

#include <stddef.h>

#include "checker/platform_view.h"

// True when both walks saw the same platform; otherwise false, with the first change in
// `what` ("adapter 0 output 0 Color space: 0 before nitscope ran, 12 after").
bool platform_unchanged(const platform_view& before, const platform_view& after, char* what, size_t what_size);
