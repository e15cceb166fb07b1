/* A table of names and counts in parallel arrays. */
#define TALLY_MAX 64

struct tally
{
    char names[TALLY_MAX][32];
    int counts[TALLY_MAX];
    int size;
};

int tally_read(struct tally *tally, const char *path);
void tally_print(const struct tally *tally);
