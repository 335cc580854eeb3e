// report_fields FILE: a saved report of nitscope's (CR LF lines, as it leaves the program) read
// by the checker's reader, its fields printed as JSON, or {"error": ...} and exit status 1. The
// host build of the checker's --report-fields role, for the Wine tests.

#include <stdio.h>

#include <memory>

#include "checker/run_record.h"
#include "reader/report_fields.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: report_fields FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "rb");
    if (file == nullptr) {
        perror(argv[1]);
        return 2;
    }
    auto text = std::make_unique<char[]>(max_captured_bytes);
    const size_t size = fread(text.get(), 1, max_captured_bytes, file);
    const bool whole_file = feof(file) != 0;
    fclose(file);
    if (!whole_file) {
        fprintf(stderr, "report_fields: %s is larger than the checker reads (%zu bytes)\n", argv[1],
                max_captured_bytes);
        return 2;
    }
    auto reading = std::make_unique<report_reading>();
    return print_report_fields(text.get(), size, reading.get(), stdout);
}
