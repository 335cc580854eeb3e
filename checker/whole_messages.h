#pragma once

// Judges how a run reached the system: on a message-mode pipe each WriteFile arrives as one
// message, so the message sizes show exactly how the C runtime wrote.

#include <stddef.h>

#include "reader/report_pieces.h"

// True when every standard-output message ends where a piece of `report` (read from the
// messages' concatenation) ends, so that no piece was split, and standard error arrived in at
// most one message. Otherwise false, with the first fault in `why`.
bool writes_are_whole(const report_reading& report, const size_t* out_sizes, size_t out_count,
                      const size_t* err_sizes, size_t err_count, char* why, size_t why_size);
