/* Names and counts in parallel arrays, of which the first size entries are in use. */
#define TALLY_MAX 256

struct tally
{
    char names[TALLY_MAX][48];
    int counts[TALLY_MAX];
    int size;
};

int tally_read(struct tally *tally, const char *path);
void tally_sort(struct tally *tally);
void tally_print(const struct tally *tally);
void tally_print_csv(const struct tally *tally);
