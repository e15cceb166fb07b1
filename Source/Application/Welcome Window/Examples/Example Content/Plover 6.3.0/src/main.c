/*
 * Counts the equal lines of one file and prints the totals.
 */
#include <stdio.h>
#include "tally.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: plover FILE\n");
        return 1;
    }
    struct tally tally = {0};
    if (tally_read(&tally, argv[1]) != 0)
        return 1;
    tally_print(&tally);
    return 0;
}
