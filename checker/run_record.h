#pragma once

// What the checker captured of one program run: its standard output and standard error as the
// messages that arrived on their pipes, and how the run ended. Plain records, so that the
// verdicts that read them need no platform header.

#include <stddef.h>

#include "reader/report_pieces.h"

constexpr size_t max_captured_bytes = max_report_text_size;
constexpr size_t max_captured_messages = 4096;
constexpr size_t run_problem_size = 512;
// How long after a program's end the checker goes on reading what its pipes still hold: far
// more than any machine, however busy, takes to hand over bytes that are already in a pipe.
constexpr unsigned long read_after_end_bound_ms = 120000;

struct message_log {
    char bytes[max_captured_bytes];
    size_t size;
    size_t message_sizes[max_captured_messages];
    size_t message_count;
    // More came than the log holds; what it holds is the start.
    bool overflowed;
    // Bytes that the pipe still held when the checker gave up reading it, long after the
    // program had ended: the checker's limit, not a fault of the program's.
    size_t unread;
};

struct captured_run {
    message_log out;
    message_log err;
    unsigned long exit_status;
    bool started;
    // It returned by itself, rather than being ended after the timeout or on its output.
    bool ended;
    // Why the run did not go as planned (it could not start, or was ended after the timeout);
    // empty when it returned by itself.
    char problem[run_problem_size];
};
