/*
 * Reads the file named last on the command line, sorts its tally and prints it as a table or as
 * CSV.
 */
#include <stdio.h>
#include <string.h>
#include "tally.h"

int main(int argc, char **argv)
{
    int csv = argc == 3 && strcmp(argv[1], "--csv") == 0;
    if (argc != 2 && !csv) {
        fprintf(stderr, "usage: plover [--csv] FILE\n");
        return 1;
    }
    struct tally tally = {0};
    if (tally_read(&tally, argv[argc - 1]) != 0)
        return 1;
    tally_sort(&tally);
    if (csv)
        tally_print_csv(&tally);
    else
        tally_print(&tally);
    return 0;
}
