/*
 * Reads a file's lines into a tally, skipping empty ones and those starting with '#', then sorts
 * and prints it. Reading and sorting both change the caller's tally, which starts zeroed.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "tally.h"

int tally_read(struct tally *tally, const char *path)
{
    FILE *file = fopen(path, "r");
    char line[48];
    if (!file) {
        perror(path);
        return -1;
    }
    while (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\n")] = 0;
        if (line[0] == 0 || line[0] == '#')
            continue;
        int found = 0;
        for (int i = 0; i < tally->size && !found; i++) {
            if (strcmp(tally->names[i], line) == 0) {
                tally->counts[i]++;
                found = 1;
            }
        }
        if (!found && tally->size < TALLY_MAX) {
            strcpy(tally->names[tally->size], line);
            tally->counts[tally->size++] = 1;
        }
    }
    fclose(file);
    return 0;
}

/* Compares two indexes into the tally by their counts, larger first. Counts start at 1, so the
   difference cannot overflow. */
static int tally_compare(const void *a, const void *b, void *context)
{
    const struct tally *tally = context;
    return tally->counts[*(const int *)b] - tally->counts[*(const int *)a];
}

void tally_sort(struct tally *tally)
{
    int order[TALLY_MAX];
    struct tally sorted = {0};
    for (int i = 0; i < tally->size; i++)
        order[i] = i;
    /* Sorts indexes instead of entries, since names and counts lie in separate arrays: counts 2,
       5, 3 give the order 1, 2, 0. The entries then go into a second tally, because moving them in
       place would overwrite ones still to be read. */
    qsort_r(order, tally->size, sizeof order[0], tally_compare, tally);
    for (int i = 0; i < tally->size; i++) {
        strcpy(sorted.names[i], tally->names[order[i]]);
        sorted.counts[i] = tally->counts[order[i]];
    }
    sorted.size = tally->size;
    *tally = sorted;
}

void tally_print(const struct tally *tally)
{
    for (int i = 0; i < tally->size; i++)
        printf("%-30s %d\n", tally->names[i], tally->counts[i]);
}

void tally_print_csv(const struct tally *tally)
{
    printf("bird,count\n");
    for (int i = 0; i < tally->size; i++)
        printf("\"%s\",%d\n", tally->names[i], tally->counts[i]);
}
