// File ▸ Save All in a changeset window of two plain folders, sent by the
// built tool, on a real X server: the strip under the panes offers the merge
// choices, each file's change is copied from the older side into the newer
// one with the keys a user presses (the next change, Merge ▸ Copy A to B,
// Navigate ▸ Next File), nothing is written until Ctrl+Alt+S, which then
// writes both files at once and leaves the window open.

#include "DifftoolRunScreenFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr const char *ChangesetLabel = "save-all-changeset";
constexpr const char *OlderA = "one\ntwo\nthree\n";
constexpr const char *NewerA = "one\nTWO\nthree\n";
constexpr const char *OlderB = "four\nfive\nsix\n";
constexpr const char *NewerB = "four\nFIVE\nsix\n";

class TSChangesetSaveAllScreenTest : public DifftoolRunScreenFixture
{
protected:
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static bool key(const QString &keys)
    {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
    }
    // A click in the comparison, right of the file list, below the texts: it takes the keyboard.
    static bool clickInComparison(xcb_window_t window, const QImage &screen)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                                  QString::number(screen.width() / 2 + 150), QString::number(screen.height() / 2),
                                  QStringLiteral("click"), QStringLiteral("1")})
            == 0;
    }
    // The part of the window right of the file list.
    static QImage comparisonPart(const QImage &screen)
    {
        return screen.copy(300, 0, screen.width() - 300, screen.height());
    }
    // The strip under the panes shows its middle items (Edit A, the merge
    // choices, Edit B): dark symbols between its left items and the stepper.
    static bool mergeChoicesShown(const QImage &screen)
    {
        int dark = 0;
        for (int y = screen.height() - 24; y < screen.height() - 6; ++y) {
            for (int x = screen.width() * 42 / 100; x < screen.width() * 72 / 100; ++x)
                dark += qGray(screen.pixel(x, y)) < 110;
        }
        return dark > 20;
    }
    // Selects the shown file's one change and copies A's text of it into B.
    bool copyChangeToB(xcb_window_t window)
    {
        const QImage screen = grab(window);
        return clickInComparison(window, screen) && key(QStringLiteral("super+j")) && key(QStringLiteral("ctrl+Right"));
    }
};

TEST_F(TSChangesetSaveAllScreenTest, SaveAllWritesEveryEditedFileOfTheChangesetAtOnce)
{
    const QString older = path("older");
    const QString newer = path("newer");
    QDir().mkpath(older);
    QDir().mkpath(newer);
    writeFile(older + QStringLiteral("/a.txt"), OlderA);
    writeFile(older + QStringLiteral("/b.txt"), OlderB);
    writeFile(newer + QStringLiteral("/a.txt"), NewerA);
    writeFile(newer + QStringLiteral("/b.txt"), NewerB);

    QStringList arguments{QStringLiteral("--changeset"), QStringLiteral("--label"), QLatin1String(ChangesetLabel)};
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt")})
        arguments << QStringLiteral("--filelist") << QStringLiteral("--relative-path") << name << older + u'/' + name
                  << newer + u'/' + name;
    QProcess tool;
    tool.setProcessEnvironment(m_environment);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(Tool, arguments);
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(
        waitUntil([&] { return (window = m_windows.windowNamed(QLatin1String(ChangesetLabel))).has_value(); }, 60000))
        << "no changeset window";
    m_applicationPID = m_windows.processID(*window);

    QImage screen;
    ASSERT_TRUE(waitUntil([&] { return hasTintedRows(comparisonPart(screen = grab(*window))); }, 30000))
        << "a.txt's comparison is not shown";
    // The strip is made before the texts are read; once they are, B's file turns out writable.
    const bool offered = waitUntil([&] { return mergeChoicesShown(screen = grab(*window)); }, 10000);
    save(screen, "changeset-save-all-first-file.png");
    EXPECT_TRUE(offered) << "the strip offers no merge choices although B's file can be written";
    const QImage firstComparison = comparisonPart(screen);
    ASSERT_TRUE(copyChangeToB(*window));
    ASSERT_TRUE(waitUntil([&] { return m_windows.name(*window).startsWith(u'*'); }, 10000))
        << "copying a.txt's change left the window unedited: " << m_windows.name(*window).toStdString();

    ASSERT_TRUE(key(QStringLiteral("ctrl+shift+Down")));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage comparison = comparisonPart(screen = grab(*window));
            return comparison != firstComparison && hasTintedRows(comparison);
        },
        20000))
        << "Next File did not show b.txt";
    save(screen, "changeset-save-all-second-file.png");
    const QImage secondComparison = comparisonPart(screen);
    ASSERT_TRUE(copyChangeToB(*window));
    // Copied, not written: b.txt's text changes on screen only.
    ASSERT_TRUE(waitUntil([&] { return comparisonPart(grab(*window)) != secondComparison; }, 10000))
        << "b.txt's change was not copied";
    EXPECT_EQ(fileBytes(newer + QStringLiteral("/a.txt")), QByteArray(NewerA)) << "a.txt was written before Save All";
    EXPECT_EQ(fileBytes(newer + QStringLiteral("/b.txt")), QByteArray(NewerB)) << "b.txt was written before Save All";

    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+s")));
    EXPECT_TRUE(waitUntil([&] { return fileBytes(newer + QStringLiteral("/a.txt")) == QByteArray(OlderA); }, 10000))
        << fileBytes(newer + QStringLiteral("/a.txt")).toStdString();
    EXPECT_TRUE(waitUntil([&] { return fileBytes(newer + QStringLiteral("/b.txt")) == QByteArray(OlderB); }, 10000))
        << fileBytes(newer + QStringLiteral("/b.txt")).toStdString();
    EXPECT_TRUE(waitUntil([&] { return !m_windows.name(*window).startsWith(u'*'); }, 10000))
        << "the changeset still counts edits: " << m_windows.name(*window).toStdString();
    EXPECT_EQ(fileBytes(older + QStringLiteral("/a.txt")), QByteArray(OlderA));
    EXPECT_EQ(fileBytes(older + QStringLiteral("/b.txt")), QByteArray(OlderB));
    EXPECT_TRUE(m_windows.windowNamed(QLatin1String(ChangesetLabel)).has_value()) << "Save All closed the changeset";
    save(grab(*window), "changeset-save-all-saved.png");
}

} // namespace
