#include "reader/report_fields.h"

#include <stdlib.h>

// Apart from the JSON writer, so that a build without stdio streams (the page's WebAssembly
// reader) links none.
int print_report_fields(const char* text, size_t size, report_reading* reading, FILE* out)
{
    const bool read = read_report(text, size, reading);
    const size_t length = format_report_fields(*reading, read, nullptr, 0);
    char* const json = static_cast<char*>(malloc(length + 1));
    if (json == nullptr) {
        fputs("{\"error\": \"no memory for the report's fields\"}\n", out);
        return 2;
    }
    format_report_fields(*reading, read, json, length + 1);
    fwrite(json, 1, length, out);
    fputc('\n', out);
    free(json);
    return read ? 0 : 1;
}
