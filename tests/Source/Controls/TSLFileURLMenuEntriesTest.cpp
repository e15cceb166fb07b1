// The file commands and the "Open With" submenu, over desktop entries and
// association lists of a fixture that stands in for the XDG folders.

#include "TSLFileURLMenuEntries.h"
#include "TSLDesktopApplications.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Tests the file commands by building small trees of desktop entries, association lists and sample
// files, then reading back the titles of the menus made from them. XDGFixture redirects the
// application lookup to its own temporary folder through environment variables, so it has to exist
// before a menu is filled or applications are listed. One test follows an entry through to a
// started process, and the last checks the splitting of Exec lines alone, without files or menus.
void writeFixtureFile(const QString &path, const QByteArray &contents)
{
    // Opening a file for writing does not create its folders, and the fixtures use nested ones
    // such as "system1/applications/tools".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal assertion returns from this helper only; the calling test is marked as failed but
    // continues.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// The extra lines go last and unaltered, so each must bring its own line end and may hold several
// keys.
QByteArray desktopEntry(const QByteArray &name, const QByteArray &exec, const QByteArray &extraLines = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extraLines;
}

// A separator has no title, so it is written as a dash, which lets the expected lists check where
// separators stand.
QStringList menuTitles(const QList<QAction *> &actions)
{
    QStringList titles;
    for (const QAction *action : actions)
        titles << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return titles;
}

// Points the XDG variables at a fixture for the test's life and puts them back afterwards.
class XDGFixture
{
public:
    XDGFixture()
    {
        // Values are saved in the order of kVariables, and all of them before the first is
        // overwritten, because the destructor pairs them again by index.
        for (const char *name : kVariables)
            m_saved.append(qgetenv(name));
        qputenv("XDG_DATA_HOME", path("home").toUtf8());
        // The order matters: system1 is searched ahead of system2, and XDG_DATA_HOME ahead of
        // both.
        qputenv("XDG_DATA_DIRS", (path("system1") + QLatin1Char(':') + path("system2")).toUtf8());
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", path("etc").toUtf8());
        // With no desktop named, association lists specific to one desktop play no part.
        qputenv("XDG_CURRENT_DESKTOP", "");
        // The MIME database is found through the same data folders.
        QDir().mkpath(path("system2"));
        // Without this link the redirected folders would hold no type definitions to recognise the
        // test files by.
        QFile::link(QStringLiteral("/usr/share/mime"), path("system2/mime"));
    }
    ~XDGFixture()
    {
        for (qsizetype index = 0; index < m_saved.size(); ++index)
            qputenv(kVariables[index], m_saved.at(index));
    }

    QString path(const char *relative) const { return m_root.filePath(QString::fromUtf8(relative)); }
    void write(const char *relative, const QByteArray &contents) const { writeFixtureFile(path(relative), contents); }

    static constexpr const char *kVariables[]
        = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP"};

private:
    // Members are destroyed after the destructor's body, so the variables are restored before the
    // folder they pointed at is removed.
    QTemporaryDir m_root;
    QByteArrayList m_saved;
};

TEST(TSLFileURLMenuEntries, EntriesOfAFileAFolderAndATemporaryFile)
{
    // The user's own folder, in the shared temporary folder where people keep scratch files.
    QTemporaryDir holder;
    // This folder is also under the temporary folder, so lying there must not be enough to lose
    // the reveal entry.
    const QString folder = holder.path();
    writeFixtureFile(folder + QStringLiteral("/file.txt"), "text");
    // A copy git difftool made for a comparison: nothing to reveal.
    QTemporaryDir temporary(QDir::temp().filePath(QStringLiteral("git-blob-XXXXXX")));
    writeFixtureFile(temporary.filePath(QStringLiteral("file.txt")), "text");
    struct Row
    {
        QString path;
        QStringList titles;
    };
    // The first and third rows use the same file name, so only the folder decides: "git-blob-" in
    // its name leaves "Open With" alone. The folder row ends in a separator, and the missing file
    // gives an empty list.
    const Row rows[] = {
        {folder + QStringLiteral("/file.txt"), {QStringLiteral("Reveal in File Manager"), QStringLiteral("Open With")}},
        {folder,
         {QStringLiteral("Reveal in File Manager"), QStringLiteral("Open in %1").arg(preferredTerminalName()),
          QStringLiteral("—")}},
        {temporary.filePath(QStringLiteral("file.txt")), {QStringLiteral("Open With")}},
        {folder + QStringLiteral("/missing.txt"), {}},
    };
    for (const Row &row : rows) {
        QObject owner;
        const QList<QAction *> entries = defaultMenuEntries(QUrl::fromLocalFile(row.path), &owner);
        EXPECT_EQ(menuTitles(entries), row.titles) << row.path.toStdString();
        for (const QAction *entry : entries) {
            if (entry->text() == QLatin1String("Open With")) {
                EXPECT_NE(entry->menu(), nullptr);
            }
        }
    }
}

// Each desktop entry below is one case, and only three of the eight files written may reach the
// menu.
TEST(TSLFileURLMenuEntries, OpenWithListsTheDefaultFirstThenLookAlikesByFolder)
{
    XDGFixture fixture;
    fixture.write("system1/applications/viewer.desktop", desktopEntry("Viewer", "true %f", "MimeType=text/plain;\n"));
    fixture.write("system1/applications/tools/editor.desktop",
                  desktopEntry("Editor", "true %f", "MimeType=text/plain;\n"));
    // This list has no closing semicolon, and text/plain is its last item, so the parser must
    // accept an unterminated end.
    fixture.write("system2/applications/editor-two.desktop",
                  desktopEntry("Editor", "true %f", "MimeType=text/x-csrc;text/plain\n"));
    fixture.write("system2/applications/helper.desktop",
                  desktopEntry("Helper", "true %f", "MimeType=text/plain;\nNoDisplay=true\n"));
    fixture.write("system2/applications/images.desktop", desktopEntry("Images", "true %f", "MimeType=image/png;\n"));
    fixture.write("system2/applications/gone.desktop", desktopEntry("Gone", "true %f", "MimeType=text/plain;\n"));
    // The entry in the home folder has the same file name as the one in system2 and takes
    // precedence, so its Hidden line removes the application altogether.
    fixture.write("home/applications/gone.desktop", desktopEntry("Gone", "true %f", "Hidden=true\n"));
    fixture.write("system2/applications/unwanted.desktop",
                  desktopEntry("Unwanted", "true %f", "MimeType=text/plain;\n"));
    fixture.write("system2/applications/broken.desktop",
                  desktopEntry("Broken", "true %f", "MimeType=text/plain;\nTryExec=no-such-program-here\n"));
    // One list sets the default and also takes "unwanted.desktop" away from a type which that
    // entry itself claims.
    fixture.write("config/mimeapps.list",
                  "[Default Applications]\ntext/plain=viewer.desktop;\n"
                  "[Removed Associations]\ntext/plain=unwanted.desktop;\n");
    QTemporaryDir files;
    const QString text = files.filePath(QStringLiteral("notes.txt"));
    writeFixtureFile(text, "some notes\n");

    QMenu *menu = openWithMenu(text);
    EXPECT_TRUE(menu->isEmpty()) << "filled when it first opens";
    // Emitting the signal by hand fills the menu without showing a popup.
    emit menu->aboutToShow();
    // Viewer's name is unique, so it carries only the default mark. The two Editors would look the
    // same, so each shows its folder; system2 comes first here although system1 is searched first.
    const QStringList expected{QStringLiteral("Viewer  (default)"),
                               QStringLiteral("—"),
                               QStringLiteral("Editor  ") + fixture.path("system2/applications"),
                               QStringLiteral("Editor  ") + fixture.path("system1/applications/tools"),
                               QStringLiteral("—"),
                               QStringLiteral("Other…")};
    EXPECT_EQ(menuTitles(menu->actions()), expected);
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), expected.size()) << "a filled menu is not filled again";
    delete menu;

    // The desktop's own tool answers the same default in the same environment.
    QProcess query;
    // The child process inherits the variables set by the fixture, so it reads the same
    // association list. The test needs this tool to be installed.
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    ASSERT_TRUE(query.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("viewer.desktop"));
    EXPECT_EQ(TSLDesktopApplications::defaultApplicationID(TSLDesktopApplications::mimeTypesOfFile(text),
                                                           TSLDesktopApplications::installedApplications()),
              QStringLiteral("viewer.desktop"));
}

TEST(TSLFileURLMenuEntries, OpenWithWithoutApplicationsOffersOnlyOther)
{
    XDGFixture fixture;
    // An application is installed but for another type, so the empty result comes from matching
    // types and not from an empty folder.
    fixture.write("system1/applications/viewer.desktop", desktopEntry("Viewer", "true %f", "MimeType=text/plain;\n"));
    QTemporaryDir files;
    const QString unknown = files.filePath(QStringLiteral("data.bin"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    writeFixtureFile(unknown, QByteArray("\x00\x01\x02\xff", 4));
    QMenu menu;
    populateMenuWithOpenWithItems(&menu, unknown);
    EXPECT_EQ(menuTitles(menu.actions()),
              QStringList({QStringLiteral("<No App Found>"), QStringLiteral("—"), QStringLiteral("Other…")}));
    EXPECT_FALSE(menu.actions().first()->isEnabled());
}

TEST(TSLFileURLMenuEntries, AnApplicationEntryStartsItsProgramOnTheFile)
{
    XDGFixture fixture;
    const QString recorder = fixture.path("bin/record args.sh");
    const QString record = fixture.path("launched.txt");
    // The script writes to a ".part" file and then renames it, so once the final name exists its
    // content is complete. The loop below relies on that, as it waits only for existence.
    fixture.write(
        "bin/record args.sh",
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$RECORD_FILE.part\" && mv \"$RECORD_FILE.part\" \"$RECORD_FILE\"\n");
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("RECORD_FILE", record.toUtf8());
    // The program's path contains a space, so the Exec line has to quote it to keep it one word.
    fixture.write("system1/applications/recorder.desktop",
                  desktopEntry("Recorder", "\"" + recorder.toUtf8() + "\" --name %c %f", "MimeType=text/plain;\n"));
    QTemporaryDir files;
    // The name holds a space, a semicolon and a command substitution. It must reach the program as
    // one unchanged argument, which it would not if a shell parsed the command.
    const QString text = files.filePath(QStringLiteral("a file; $(rm -rf x).txt"));
    writeFixtureFile(text, "text\n");

    QMenu menu;
    populateMenuWithOpenWithItems(&menu, text);
    // No association list names a default here, so the title has no default mark.
    ASSERT_EQ(menu.actions().first()->text(), QStringLiteral("Recorder"));
    menu.actions().first()->trigger();
    QDeadlineTimer deadline(10000);
    // The script runs in its own process, so sleeping is enough and no events need processing.
    while (!QFile::exists(record) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile launched(record);
    ASSERT_TRUE(launched.open(QIODevice::ReadOnly));
    // The script prints one argument per line, so the lines show the splitting: "--name", then
    // "Recorder" from %c, then the whole path from %f.
    EXPECT_EQ(QString::fromUtf8(launched.readAll()), QStringLiteral("--name\nRecorder\n") + text + QLatin1Char('\n'));
    // The fixture does not restore this variable, so the test removes it.
    qunsetenv("RECORD_FILE");
}

TEST(TSLFileURLMenuEntries, ExecLinesSplitByTheirQuotingWithFieldCodesExpanded)
{
    TSLDesktopApplication application;
    application.name = QStringLiteral("My Viewer");
    application.icon = QStringLiteral("viewer-icon");
    application.entryPath = QStringLiteral("/apps/viewer.desktop");
    const QString file = QStringLiteral("/p/a b.txt");
    struct Row
    {
        QString exec;
        QStringList command;
    };
    // %f gives the plain path, while %U gives a URL with the space as %20. Inside quotes a
    // backslash escapes a quote, a dollar or a backslash, and $HOME stays literal. %i becomes two
    // arguments, %d vanishes without leaving an empty one, and %f also expands within a word. A
    // quoted empty string is still an argument, whereas a line of blanks gives no command.
    const Row rows[] = {
        {QStringLiteral("viewer %f"), {QStringLiteral("viewer"), file}},
        {QStringLiteral("\"/opt/my app/viewer\"  --new %U"),
         {QStringLiteral("/opt/my app/viewer"), QStringLiteral("--new"), QStringLiteral("file:///p/a%20b.txt")}},
        {QStringLiteral("viewer \"say \\\"hi\\\" \\$HOME \\\\\" 100%%"),
         {QStringLiteral("viewer"), QStringLiteral("say \"hi\" $HOME \\"), QStringLiteral("100%")}},
        {QStringLiteral("viewer %i %c %k %d --file=%f"),
         {QStringLiteral("viewer"), QStringLiteral("--icon"), QStringLiteral("viewer-icon"),
          QStringLiteral("My Viewer"), QStringLiteral("/apps/viewer.desktop"), QStringLiteral("--file=/p/a b.txt")}},
        {QStringLiteral("viewer \"\""), {QStringLiteral("viewer"), QString()}},
        {QStringLiteral("   "), {}},
    };
    for (const Row &row : rows) {
        application.exec = row.exec;
        EXPECT_EQ(TSLDesktopApplications::launchCommand(application, file), row.command) << row.exec.toStdString();
    }
}

} // namespace
