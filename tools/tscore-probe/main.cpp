// Developer probe: compares two files with the engine and prints the result.
#include "VLTextDiff.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: tscore-probe FILE_A FILE_B\n";
        return 2;
    }
    for (int i = 1; i < 3; ++i) {
        if (!QFile::exists(QString::fromLocal8Bit(argv[i]))) {
            err << "tscore-probe: no such file: " << argv[i] << "\n";
            return 1;
        }
    }
    QTextStream(stdout) << "The comparison engine is not built yet.\n";
    return 0;
}
