// Names of any bytes carried through text: back to the same bytes, valid
// UTF-8 read as Qt reads it, and the alias the application reads such a file by.
#include "TSCLIFileName.h"
#include "TSByteNamedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace {

// Each name goes from bytes to text and back, and isUTF8 must agree with the row. The round trip
// is asked of the invalid rows too, so the text has to carry every stray byte in a form that
// toNative can undo.
TEST(TSCLIFileName, AnyBytesComeBackAsTheyWereAndUTF8ReadsAsQtReadsIt)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        bool utf8;
    };
    const Row rows[] = {
        {"ASCII", "plain.txt", true},
        {"two-, three- and four-byte characters", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},
        {"Latin-1", "caf\xe9", false},
        {"bytes that start nothing", "\xff\xfe", false},
        {"a character cut short", "a\xe2\x82", false},
        {"an overlong slash", "\xc0\xaf", false},
        {"an encoded surrogate", "\xed\xb2\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a continuation byte alone", "x\x80y", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = TSCLIFileName::fromNative(row.bytes);
        EXPECT_EQ(TSCLIFileName::isUTF8(row.bytes), row.utf8);
        EXPECT_EQ(TSCLIFileName::toNative(text), row.bytes);
        if (row.utf8) {
            // Only valid names are compared with Qt's reading, because fromUtf8 loses the bytes it
            // cannot decode.
            EXPECT_EQ(text, QString::fromUtf8(row.bytes));
        }
    }
    // Generated names, most of them not UTF-8.
    QRandomGenerator random(139);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 11, so the empty name is among those tried.
        QByteArray bytes(int(random.bounded(12)), '\0');
        // Odd rounds draw from all 256 byte values. Even rounds draw from 0xa0 to 0xdf, which are
        // continuation bytes and the lead bytes around two-byte characters, so that valid pairs
        // and near misses both turn up often.
        for (char &byte : bytes)
            byte = char(random.bounded(round % 2 ? 256 : 64) + (round % 2 ? 0 : 0xa0));
        const QString text = TSCLIFileName::fromNative(bytes);
        ASSERT_EQ(TSCLIFileName::toNative(text), bytes) << bytes.toHex().constData();
        // fromUtf8 puts U+FFFD where it cannot decode, and that encodes as other bytes, so
        // decoding and encoding again returns the same bytes only for valid input.
        ASSERT_EQ(TSCLIFileName::isUTF8(bytes), QString::fromUtf8(bytes).toUtf8() == bytes)
            << bytes.toHex().constData();
    }
}

TEST(TSCLIFileName, TheAliasOfANameThatIsNotUTF8ReadsTheFileUnderItsReadableName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray runtime = QFile::encodeName(folder.filePath(QStringLiteral("runtime")));
    ASSERT_EQ(::mkdir(runtime.constData(), 0700), 0);
    // An optional keeps a variable that was unset apart from one that was set to nothing.
    const std::optional<QByteArray> givenRuntime
        = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") ? std::optional(qgetenv("XDG_RUNTIME_DIR")) : std::nullopt;
    // The guard stands before the change of the variable, so the old value also comes back when an
    // ASSERT leaves the test early.
    const auto restoreRuntime
        = qScopeGuard([&] { givenRuntime ? qputenv("XDG_RUNTIME_DIR", *givenRuntime) : qunsetenv("XDG_RUNTIME_DIR"); });
    qputenv("XDG_RUNTIME_DIR", runtime);
    const QByteArray path = QFile::encodeName(folder.path()) + "/caf\xe9";
    TSByteNamedFiles files;
    ASSERT_TRUE(files.make(path, "bytes\n"));

    const QString alias = TSCLIFileName::aliasForNativePath(path);
    ASSERT_FALSE(alias.isEmpty());
    EXPECT_TRUE(TSCLIFileName::isAlias(alias));
    EXPECT_FALSE(TSCLIFileName::isAlias(QFile::decodeName(path)));
    // The lone byte 0xe9 is no UTF-8 and shows as U+FFFD in the name the alias ends with.
    EXPECT_EQ(QFileInfo(alias).fileName(), QStringLiteral("caf\uFFFD"));
    QFile reader(alias);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    EXPECT_EQ(reader.readAll(), "bytes\n");
    // One path, one alias; another folder's file of that name has its own.
    EXPECT_EQ(TSCLIFileName::aliasForNativePath(path), alias);
    // The last part of this path equals that of the first one, so an alias made from the file name
    // alone would fail here.
    const QByteArray other = QFile::encodeName(folder.path()) + "/runtime/caf\xe9";
    EXPECT_NE(TSCLIFileName::aliasForNativePath(other), alias);
    EXPECT_TRUE(TSCLIFileName::aliasForNativePath("relative\xff").isEmpty());
}

} // namespace
