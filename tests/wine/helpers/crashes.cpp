// Writes one line, then reads through a bad pointer: an unhandled page fault, as a crash of
// nitscope under Wine would be, so that the Wine set-up can show that a crash explains itself.

#include <stdint.h>
#include <stdio.h>

int main()
{
    printf("crashes.exe: reading address 8\n");
    fflush(stdout);
    // Through a volatile variable, so the compiler cannot see the address.
    volatile uintptr_t address = 8;
    return *reinterpret_cast<const int*>(address);
}
