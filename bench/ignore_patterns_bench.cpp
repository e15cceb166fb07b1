// Matches every path of a list (one per line, below the compared folder, as
// the folder scan gives them) against the six preset ignore patterns and 20
// patterns of a user's, the way the scan does: each path against the
// expressions in order until one is found in it. Prints the time of the
// matching alone and how many paths were left out. run_ignore_patterns.sh
// gives it 200,000 paths and times `find -iregex` on the same tree.
#include "TSIgnoredNameRegex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <memory>

// The presets, then patterns a user of build trees and editors would add.
static const char *const kIgnorePatternsOfTheBench[] = {
    R"(.*\.h$)",
    R"(/\.(git|hg|svn))",
    R"(/(thumbs\.db|desktop\.ini)$)",
    R"(/\.DS_Store$)",
    "/build",
    R"(.*\.app$)",
    "/node_modules",
    R"(\.o$)",
    R"(\.pyc$)",
    R"(/tmp[0-9]+/)",
    "~$",
    R"(\.swp$)",
    R"(/\.cache/)",
    R"(\.log$)",
    "/dist/",
    "/target/",
    R"(\.class$)",
    "/__pycache__",
    R"(\.bak$)",
    R"(\.orig$)",
    R"(\.rej$)",
    R"(/\.idea/)",
    R"(/\.vscode/)",
    R"(\.min\.js$)",
    "/coverage/",
    R"(\.tmp$)",
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ignore-patterns-bench PATH_LIST\n");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QStringList paths = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<std::shared_ptr<const TSIgnoredNameRegex>> expressions;
    for (const char *pattern : kIgnorePatternsOfTheBench) {
        PLError error;
        auto compiled = TSIgnoredNameRegex::compile(QString::fromLatin1(pattern), &error);
        if (!compiled) {
            std::fprintf(stderr, "cannot compile %s\n", pattern);
            return 1;
        }
        expressions.append(std::move(compiled));
    }

    QElapsedTimer timer;
    timer.start();
    qsizetype ignored = 0;
    for (const QString &path : paths) {
        for (const auto &expression : expressions) {
            PLError error;
            if (expression->isFoundIn(path, &error)) {
                ++ignored;
                break;
            }
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("ignore patterns: %lld paths, %zu expressions, %lld ignored, %.3f s\n",
                static_cast<long long>(paths.size()), std::size(kIgnorePatternsOfTheBench),
                static_cast<long long>(ignored), seconds);
    return 0;
}
