// Runs the default comparison (line and word pass) of two files once and
// prints a one-line summary; bench/run_compare.sh times it beside git.
#include "VLTextDiffGeneratorAdjusted.h"
#include "VLTextDiffResult.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

static bool readText(const char *path, QString &text)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tscore-compare FILE_A FILE_B\n");
        return 2;
    }
    QString textA, textB;
    if (!readText(argv[1], textA) || !readText(argv[2], textB)) {
        std::fprintf(stderr, "tscore-compare: cannot read the files\n");
        return 1;
    }
    const auto generator = VLTextDiffGeneratorAdjusted::differenceGenerator();
    const std::optional<VLTextDiffResult> result = generator->differencesBetweenString(textA, textB);
    if (!result)
        return 1;
    QTextStream(stdout) << result->lineDiffs().size() << " line differences, " << result->wordDiffs().size()
                        << " word differences, " << result->layoutMarkerPairs().size() << " marker pairs\n"
                        << generator->statistic().description();
    return 0;
}
