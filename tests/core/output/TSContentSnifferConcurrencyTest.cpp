/*
 * Checks that sniffers used from several threads at once do not mix up their answers. The test
 * fills a temporary folder with six samples, then lets six threads ask for classes and encodings,
 * half of them through the shared sniffer and half through a second one. The threads only count
 * wrong answers; the count is judged once they have all been joined.
 */
#include "TSContentSniffer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

// A libmagic handle switches its flags between the type and the encoding
// question; threads that used one handle at once would get each other's
// answers (a MIME type where an encoding was asked), seen here as wrong classes.
TEST(TSContentSnifferConcurrency, ThreadsClassifyingAtOnceGetTheirOwnAnswers)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("sub")));
    writeBytes(dir.filePath(QStringLiteral("notes")), "Plain words on a line.\n");
    writeBytes(dir.filePath(QStringLiteral("data")), "{\"key\": [1, 2, 3]}\n");
    writeBytes(dir.filePath(QStringLiteral("zeros")), QByteArray(2048, '\0'));
    QByteArray noise(2048, Qt::Uninitialized);
    quint32 state = 99;
    // A fixed seed gives the same bytes on each run. The top eight bits are taken because the low
    // bits of such a generator repeat after short periods.
    for (char &byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    writeBytes(dir.filePath(QStringLiteral("noise")), noise);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("picture")), "PNG"));

    const std::vector<std::pair<QString, TSContentClassification>> files = {
        {dir.filePath(QStringLiteral("sub")), TSContentClassificationFolder},
        {dir.filePath(QStringLiteral("notes")), TSContentClassificationText},
        {dir.filePath(QStringLiteral("data")), TSContentClassificationJSON},
        {dir.filePath(QStringLiteral("zeros")), TSContentClassificationText},
        {dir.filePath(QStringLiteral("noise")), TSContentClassificationBinary},
        {dir.filePath(QStringLiteral("picture")), TSContentClassificationImage},
    };
    const QString utf8Path = dir.filePath(QStringLiteral("notes"));
    const TSStringEncoding ascii = TSStringEncoding::fromIANACharSetName("US-ASCII");

    TSContentSniffer &shared = TSContentSniffer::sharedContentSniffer();
    const TSContentSniffer second;
    std::atomic<int> wrongAnswers = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 6; ++thread) {
        const TSContentSniffer &sniffer = thread % 2 ? shared : second;
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 40; ++round) {
                // In a given round the six threads are on six different files: in round 0 thread 2
                // takes index 2, in round 5 it takes (2 + 5) % 6 = 1. Forty rounds bring each
                // thread to each file at least six times.
                const auto &[path, expected] = files[(thread + round) % files.size()];
                if (sniffer.classificationForFilePath(path) != expected)
                    ++wrongAnswers;
                if (sniffer.getCFStringEncodingForFile(utf8Path) != ascii)
                    ++wrongAnswers;
            }
        });
    }
    // Joining comes first because the threads use the locals above by reference.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrongAnswers, 0);
}
