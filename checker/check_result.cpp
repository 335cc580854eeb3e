/*
 * Sets a check's outcome and reason text; a pass leaves the reason empty.
 */
#include "checker/check_result.h"

#include <stdarg.h>
#include <stdio.h>

void set_passed(check_result* result)
{
    result->outcome = check_outcome::ok;
    result->why[0] = '\0';
}

void set_result(check_result* result, check_outcome outcome, const char* format, ...)
{
    result->outcome = outcome;
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf truncates a longer reason to fit why.
    vsnprintf(result->why, sizeof result->why, format, arguments);
    va_end(arguments);
}
