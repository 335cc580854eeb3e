// A nitscope that hands each line to the system on its own, as the C runtime does unless told
// otherwise: the checker must find its pieces split across writes.

#include "report/whole_write.h"

#include <stdarg.h>
#include <string.h>

void buffer_standard_streams()
{
}

void write_whole(FILE* stream, const char* format, ...)
{
    char text[whole_write_size];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    for (const char* line = text; *line != '\0';) {
        const char* end = strchr(line, '\n');
        const size_t length = end != nullptr ? static_cast<size_t>(end - line) + 1 : strlen(line);
        fwrite(line, 1, length, stream);
        fflush(stream);
        line += length;
    }
}
