/*
 * Counts equal lines by linear search, keeping names in order of first appearance. The caller
 * passes a zeroed tally.
 */
#include <stdio.h>
#include <string.h>
#include "tally.h"

int tally_read(struct tally *tally, const char *path)
{
    FILE *file = fopen(path, "r");
    char line[32];
    if (!file)
        return -1;
    while (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\n")] = 0;
        int found = 0;
        for (int i = 0; i < tally->size; i++) {
            if (strcmp(tally->names[i], line) == 0) {
                tally->counts[i]++;
                found = 1;
            }
        }
        /* Once the table is full new names are dropped, while names already in it go on counting. */
        if (!found && tally->size < TALLY_MAX) {
            strcpy(tally->names[tally->size], line);
            tally->counts[tally->size++] = 1;
        }
    }
    fclose(file);
    return 0;
}

void tally_print(const struct tally *tally)
{
    for (int i = 0; i < tally->size; i++)
        printf("%-20s %d\n", tally->names[i], tally->counts[i]);
}
