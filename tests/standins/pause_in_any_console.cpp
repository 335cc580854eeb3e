// A nitscope that waits for a key in any console, its own or a shell's.

#include "console/console_pause.h"

#include <conio.h>
#include <stdio.h>

#include "report/whole_write.h"

bool has_own_console()
{
    return true;
}

void maybe_pause()
{
    write_whole(stdout, "Press any key to continue . . .");
    _getch();
    putchar('\n');
}
