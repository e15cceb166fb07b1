#pragma once

// What the programs that compare two files for bench/run_compare.sh share:
// reading a file as text, telling byte-identical files apart without
// decoding them, writing the patch that must rebuild B from A, and running
// a list of pairs in one process.

#include "VLMemoryAdvice.h"
#include "VLTextDiff.h"
#include "VLUTF8ChunkDecoding.h"
#include "VLUniDiffRepresentationGenerator.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

// The file's UTF-8 decoded as QString::fromUtf8() does. A valid UTF-8 file
// without a byte order mark is decoded straight into the string, on several
// threads when it is large, whose buffer is backed by huge pages where the
// system allows: the page faults of a fresh buffer of a hundred megabytes
// cost more than the decoding. Any other file is read whole first.
inline bool readText(const char *path, QString &text)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size > 0 && !file.peek(3).startsWith("\xEF\xBB\xBF")) {
        // UTF-8 never takes fewer bytes than UTF-16 units.
        text = QString(size, Qt::Uninitialized);
        VLAdviseHugePages(text.data(), static_cast<std::size_t>(size) * sizeof(QChar));
        if (const std::optional<qint64> length = VLDecodeUTF8FileInParallel(file.handle(), size, text.data())) {
            text.truncate(*length);
            return true;
        }
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

// Whether the two files hold the same bytes: then their texts are the same
// and there is nothing to decode or compare. They are read a chunk at a time
// into two small buffers, so that a pair of large identical files costs no
// more memory than a small pair. Files that cannot be read are left to the
// comparison.
inline bool sameBytes(const char *pathA, const char *pathB)
{
    QFile fileA(QString::fromLocal8Bit(pathA));
    QFile fileB(QString::fromLocal8Bit(pathB));
    if (!fileA.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !fileB.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || fileA.size() != fileB.size())
        return false;
    // No larger than the files, and not cleared first: two chunks of fresh
    // pages cost a small pair more than comparing it.
    const qint64 chunkBytes = std::min(fileA.size(), qint64(1) << 16);
    const std::unique_ptr<char[]> chunkA(new char[chunkBytes]), chunkB(new char[chunkBytes]);
    for (qint64 left = fileA.size(); left > 0;) {
        const qint64 wanted = std::min(left, chunkBytes);
        if (fileA.read(chunkA.get(), wanted) != wanted || fileB.read(chunkB.get(), wanted) != wanted
            || std::memcmp(chunkA.get(), chunkB.get(), static_cast<std::size_t>(wanted)) != 0)
            return false;
        left -= wanted;
    }
    return true;
}

// The line differences as a unified diff whose header names both sides
// a/NAME and b/NAME, NAME being B's file name.
inline bool writePatch(const char *path, const char *fileB, const QString &textA, const QString &textB,
                       const VLTextDiffList &lineDiffs)
{
    const std::optional<QString> hunks = VLUniDiffRepresentationGenerator().calculateUniDiffRepresentationForDiffs(
        lineDiffs, textA, {0, textA.size()}, textB, {0, textB.size()});
    QFile file(QString::fromLocal8Bit(path));
    if (!hunks || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString name = QFileInfo(QString::fromLocal8Bit(fileB)).fileName();
    const QByteArray patch = QStringLiteral("--- a/%1\n+++ b/%1\n").arg(name).toUtf8() + hunks->toUtf8();
    return file.write(patch) == patch.size() && file.flush();
}

inline bool writeEmptyPatch(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Every line of the list names FILE_A, FILE_B and PATCH, separated by tabs.
// Prints for each pair the seconds comparePair reports, on a line of its own.
// One process for all pairs, so that no pair pays for loading the libraries.
inline int
comparePairsOfList(const char *program, const char *listPath,
                   const std::function<bool(const char *, const char *, const char *, double *)> &comparePair)
{
    std::FILE *list = std::fopen(listPath, "r");
    if (!list) {
        std::fprintf(stderr, "%s: cannot read %s\n", program, listPath);
        return 1;
    }
    char *line = nullptr;
    std::size_t capacity = 0;
    int status = 0;
    while (getline(&line, &capacity, list) > 0) {
        const QList<QByteArray> fields = QByteArray(line).trimmed().split('\t');
        if (fields.size() != 3) {
            std::fprintf(stderr, "%s: a line of %s does not hold three fields\n", program, listPath);
            status = 1;
            break;
        }
        double seconds = 0;
        if (!comparePair(fields[0].constData(), fields[1].constData(), fields[2].constData(), &seconds)) {
            status = 1;
            break;
        }
        std::printf("%.6f\n", seconds);
        std::fflush(stdout);
    }
    std::free(line);
    std::fclose(list);
    return status;
}
