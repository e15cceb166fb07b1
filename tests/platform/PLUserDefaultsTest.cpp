/*
 * Checks the settings store: stored values over registered defaults, what reaches the INI file,
 * and when changes are announced. Most tests write through one store, then look from outside,
 * through a second store, a plain QSettings or the raw text of the file. Two tests create a
 * QCoreApplication, because news from another process and QSettings's delayed writes both need an
 * event loop. Where writes are held, the order of hold, change, release and destruction decides
 * what the file contains.
 */
#include "PLUserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PLUserDefaultsTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("settings.ini")); }
    QTemporaryDir folder;
};

TEST_F(PLUserDefaultsTest, StoredValueWinsOverTheRegisteredOne)
{
    PLUserDefaults defaults(path());
    // Neither stored nor registered, so the store answers with an invalid QVariant.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("tab")).isValid());
    defaults.registerDefaults({{QStringLiteral("tab"), 4}});
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tab")), 4);
    defaults.setObject(8, QStringLiteral("tab"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tab")), 8);
    // Removing takes away only the stored 8; the registered 4 shows again.
    defaults.removeObjectForKey(QStringLiteral("tab"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("tab")), 4);
}

TEST_F(PLUserDefaultsTest, ValuesSurviveInTheFileButRegistrationsDoNot)
{
    {
        // The inner scope ends this store before the next one opens the file, so what is read
        // afterwards comes from the file and not from the first object.
        PLUserDefaults defaults(path());
        defaults.registerDefaults({{QStringLiteral("wrap"), true}});
        defaults.setObject(0.5, QStringLiteral("spacing"));
        defaults.setObject(false, QStringLiteral("ruler"));
        defaults.synchronize();
    }
    PLUserDefaults reopened(path());
    EXPECT_DOUBLE_EQ(reopened.doubleForKey(QStringLiteral("spacing")), 0.5);
    EXPECT_FALSE(reopened.boolForKey(QStringLiteral("ruler")));
    EXPECT_FALSE(reopened.objectForKey(QStringLiteral("wrap")).isValid());
}

TEST_F(PLUserDefaultsTest, ChangesAreAnnouncedByKey)
{
    PLUserDefaults defaults(path());
    QStringList keys;
    QObject::connect(&defaults, &PLUserDefaults::valueChanged, [&](const QString &key) { keys.append(key); });
    defaults.setObject(1, QStringLiteral("a"));
    defaults.registerDefaults({{QStringLiteral("a"), 2}, {QStringLiteral("b"), 3}});
    // The stored 1 goes and the registered 2 takes its place, so "a" is announced a second time.
    // Removing "never", which has no value, announces nothing.
    defaults.removeObjectForKey(QStringLiteral("a"));
    defaults.removeObjectForKey(QStringLiteral("never"));
    // Registering "a" changes nothing while a value is stored; "b" changes.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
}

} // namespace

namespace {

class PLUserDefaultsFileTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("settings.ini")); }
    QTemporaryDir folder;
};

TEST_F(PLUserDefaultsFileTest, TheFileHoldsOnlyWhatWasWritten)
{
    {
        PLUserDefaults defaults(path());
        defaults.registerDefaults({{QStringLiteral("wrap"), true}, {QStringLiteral("tab"), 4}});
        defaults.setColor(QColor(0, 249, 0), QStringLiteral("mask"));
        // "tab" is both registered and stored and appears in the file for its stored 8; "wrap" is
        // only registered and must not appear.
        defaults.setObject(8, QStringLiteral("tab"));
        defaults.setObject(1, QStringLiteral("gone"));
        defaults.removeObjectForKey(QStringLiteral("gone"));
        defaults.synchronize();
    }
    QSettings file(path(), QSettings::IniFormat);
    // allKeys() returns the keys sorted, so the order of the writes does not matter here.
    EXPECT_EQ(file.allKeys(), (QStringList{QStringLiteral("mask"), QStringLiteral("tab")}));
    PLUserDefaults reopened(path());
    EXPECT_EQ(reopened.colorForKey(QStringLiteral("mask")), QColor(0, 249, 0));
}

TEST_F(PLUserDefaultsFileTest, ASuiteIsAFileOfItsOwnInTheConfigFolder)
{
    const QString suite = QStringLiteral("W7N2QH8R5X.app.tessellarium.sharedItems");
    const QString file = PLUserDefaults::suiteFilePath(suite);
    // Only the end of the path is compared, because the config folder depends on the machine and
    // user.
    EXPECT_TRUE(file.endsWith(QLatin1Char('/') + suite + QStringLiteral(".ini"))) << file.toStdString();
    EXPECT_NE(file, PLUserDefaults::suiteFilePath(QStringLiteral("other")));
}

// Another process writes the same file; an observer here hears of the key it changed.
TEST_F(PLUserDefaultsFileTest, AChangeFromAnotherProcessReachesObservers)
{
    // QCoreApplication keeps references to argc and argv, so both must outlive it and are declared
    // first.
    int argc = 1;
    char name[] = "platform_tests";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    PLUserDefaults defaults(path());
    defaults.setObject(QStringLiteral("light"), QStringLiteral("theme"));
    defaults.setObject(1, QStringLiteral("untouched"));
    // Written out before the writer starts, so that the other process finds both keys in the file.
    defaults.synchronize();
    QStringList changedKeys;
    // Connected after this store's own writes, so the list holds only what is announced from here
    // on.
    QObject::connect(&defaults, &PLUserDefaults::valueChanged, [&](const QString &key) { changedKeys.append(key); });

    QProcess writer;
    writer.start(QStringLiteral(PL_USER_DEFAULTS_WRITER), {path(), QStringLiteral("theme"), QStringLiteral("dark")});
    // waitForFinished() does not run this thread's event loop; that happens in loop.exec() below.
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0);

    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Connected after the recording lambda, and slots run in the order of connection, so the key
    // is in the list before the loop quits. The timer ends the wait after 10 seconds if no change
    // arrives.
    QObject::connect(&defaults, &PLUserDefaults::valueChanged, &loop, &QEventLoop::quit);
    giveUp.start(10000);
    loop.exec();

    EXPECT_EQ(changedKeys, QStringList{QStringLiteral("theme")});
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("untouched")), 1);
}

// Held writes stay in the process until released; QSettings's own write on
// the next turn resumes afterwards, and the object's end writes what is still held.
TEST_F(PLUserDefaultsFileTest, HeldWritesReachTheFileOnlyWhenReleased)
{
    int argc = 1;
    char name[] = "platform_tests";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const auto keysInFile = [this] { return QSettings(path(), QSettings::IniFormat).allKeys(); };
    // The bytes on disk: every QSettings of the file in this process shares the values not yet written.
    const auto fileText = [](const QString &file) {
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
    };
    // The release's write is a thread's: waited for, on a loaded machine too.
    const auto waitForFileText = [&fileText](const QString &file, const QStringList &lines) {
        // Polls for whole lines for up to 30 seconds. The sleep handles no events, so the text has
        // to get there without help from this thread's event loop. The last call checks once more,
        // so lines that arrive during the final sleep still count.
        QElapsedTimer waited;
        waited.start();
        const auto holdsAll = [&] {
            const QStringList text = fileText(file).split(QLatin1Char('\n'));
            return std::ranges::all_of(lines, [&text](const QString &line) { return text.contains(line); });
        };
        while (!holdsAll() && waited.elapsed() < 30000)
            QThread::msleep(5);
        return holdsAll();
    };
    // Several turns of the event loop, on which QSettings writes what changed.
    const auto turn = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };

    {
        PLUserDefaults defaults(path());
        defaults.holdWrites();
        defaults.setObject(false, QStringLiteral("keepsWindows"));
        defaults.setObject(2, QStringLiteral("layout"));
        // Setting, removing and setting the same key while writes are held must leave the last
        // state: the key is stored, as false.
        defaults.removeObjectForKey(QStringLiteral("keepsWindows"));
        defaults.setObject(false, QStringLiteral("keepsWindows"));
        turn();
        // Another QSettings of the file writes the changes given to any of them.
        QSettings(path(), QSettings::IniFormat).sync();
        // Neither the event loop nor the sync() of another QSettings may have created the file,
        // while the store itself already answers with the held values.
        EXPECT_FALSE(QFile::exists(path()));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("layout")), 2);
        EXPECT_TRUE(defaults.hasStoredValueForKey(QStringLiteral("keepsWindows")));

        defaults.releaseWrites();
        // Read back at once, whether or not the writer has got to them yet.
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("layout")), 2);
        EXPECT_TRUE(defaults.hasStoredValueForKey(QStringLiteral("keepsWindows")));
        EXPECT_TRUE(waitForFileText(path(), {QStringLiteral("keepsWindows=false"), QStringLiteral("layout=2")}))
            << qPrintable(fileText(path()));
        EXPECT_EQ(keysInFile(), (QStringList{QStringLiteral("keepsWindows"), QStringLiteral("layout")}));
        defaults.setObject(3, QStringLiteral("later"));
        turn();
        // In sorted order "later" comes before "layout".
        EXPECT_EQ(keysInFile(),
                  (QStringList{QStringLiteral("keepsWindows"), QStringLiteral("later"), QStringLiteral("layout")}));
    }

    // A write right after a release is not overwritten by the released value on its way to the file.
    const QString overwritten = folder.filePath(QStringLiteral("overwritten.ini"));
    // The outcome depends on how the writer thread and the following calls interleave, so one pass
    // could succeed by luck; 20 passes make a wrong order likelier to show.
    for (int attempt = 0; attempt < 20; ++attempt) {
        {
            PLUserDefaults defaults(overwritten);
            defaults.holdWrites();
            defaults.setObject(1, QStringLiteral("layout"));
            defaults.setObject(1, QStringLiteral("removed"));
            defaults.releaseWrites();
            // These two calls may overtake the released values: the file must end with layout=2,
            // not 1, and without "removed".
            defaults.setObject(2, QStringLiteral("layout"));
            defaults.removeObjectForKey(QStringLiteral("removed"));
            EXPECT_EQ(defaults.integerForKey(QStringLiteral("layout")), 2);
            EXPECT_FALSE(defaults.hasStoredValueForKey(QStringLiteral("removed")));
        }
        // No waiting here: the store's end has to have finished the writing, so the text is read
        // once.
        const QStringList lines = fileText(overwritten).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("layout=2"))) << qPrintable(fileText(overwritten));
        EXPECT_FALSE(lines.contains(QStringLiteral("removed=1"))) << qPrintable(fileText(overwritten));
        // The next pass starts without a file, so a layout=2 left from this one cannot satisfy its
        // check.
        QFile::remove(overwritten);
    }

    const QString ended = folder.filePath(QStringLiteral("ended.ini"));
    {
        PLUserDefaults defaults(ended);
        defaults.holdWrites();
        defaults.setObject(4, QStringLiteral("atTheEnd"));
        turn();
        // Still no file after several turns of the event loop, so the value found below was
        // written by the store's destructor.
        EXPECT_FALSE(QFile::exists(ended));
    }
    EXPECT_TRUE(fileText(ended).split(QLatin1Char('\n')).contains(QStringLiteral("atTheEnd=4")))
        << qPrintable(fileText(ended));
    // The text was compared first because a QSettings in this process could also answer from
    // values not yet on disk; this one checks that the entry reads back as 4.
    EXPECT_EQ(QSettings(ended, QSettings::IniFormat).value(QStringLiteral("atTheEnd")).toInt(), 4);
}

} // namespace
