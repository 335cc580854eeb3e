/*
 * Checks that nitscope's writes reached the pipes whole. Each standard-output message must end
 * exactly where a report piece ends, and standard error must have come in at most one message. On
 * the first failure the reason goes into `why`, together with a list of all message sizes built by
 * `describe_sizes`.
 */
#include "checker/whole_messages.h"

#include <stdio.h>

namespace {

// Any value outside the three kinds falls through the switch to the plain word "piece".
const char* piece_name(piece_kind kind)
{
    switch (kind) {
    case piece_kind::adapter_block:
        return "adapter block";
    case piece_kind::output_block:
        return "output block";
    case piece_kind::desktop_mode:
        return "desktop-mode line";
    }
    return "piece";
}

// "3 messages of 137, 437 and 45 bytes", cut short after a few dozen sizes.
void describe_sizes(const size_t* sizes, size_t count, char* text, size_t text_size)
{
    int used = snprintf(text, text_size, "%zu message%s of ", count, count == 1 ? "" : "s");
    for (size_t i = 0; i < count && used >= 0 && static_cast<size_t>(used) < text_size; ++i) {
        const char* separator = i == 0 ? "" : (i + 1 == count ? " and " : ", ");
        if (i == 40) {
            used += snprintf(text + used, text_size - static_cast<size_t>(used), ", ...");
            break;
        }
        used += snprintf(text + used, text_size - static_cast<size_t>(used), "%s%zu", separator, sizes[i]);
    }
    if (used >= 0 && static_cast<size_t>(used) < text_size) {
        snprintf(text + used, text_size - static_cast<size_t>(used), " bytes");
    }
}

} // namespace

// `end` is the running end of the messages so far, and `piece` only moves forward, so each message
// and each piece is visited once. For example, pieces ending at 137, 574 and 619 take messages of
// 137, 437 and 45 bytes, whose ends are 137, 574 and 619.
bool writes_are_whole(const report_reading& report, const size_t* out_sizes, size_t out_count,
                      const size_t* err_sizes, size_t err_count, char* why, size_t why_size)
{
    char sizes[512];
    size_t end = 0;
    size_t piece = 0;
    for (size_t message = 0; message < out_count; ++message) {
        end += out_sizes[message];
        // Pieces follow one another without a gap, so a whole message ends at the end of the
        // piece its last byte belongs to.
        while (piece < report.piece_count && report.pieces[piece].end < end) {
            ++piece;
        }
        // `end` is 0 only while every message so far has been empty, and such messages split
        // nothing. An empty message later repeats an end that has already passed.
        if (end == 0 || (piece < report.piece_count && report.pieces[piece].end == end)) {
            continue;
        }
        describe_sizes(out_sizes, out_count, sizes, sizeof sizes);
        // Every piece ends before `end`: the message reaches past the report's last piece.
        if (piece == report.piece_count) {
            snprintf(why, why_size, "standard output: message %zu ends at byte %zu, past the report; %s",
                     message + 1, end, sizes);
        } else {
            const report_piece& split = report.pieces[piece];
            snprintf(why, why_size, "standard output: message %zu ends inside the %s at bytes %zu-%zu, at byte %zu; %s",
                     message + 1, piece_name(split.kind), split.begin, split.end, end, sizes);
        }
        return false;
    }
    // No standard-error message, or one, passes.
    if (err_count > 1) {
        describe_sizes(err_sizes, err_count, sizes, sizeof sizes);
        snprintf(why, why_size, "standard error: the failure line came in %s", sizes);
        return false;
    }
    return true;
}
