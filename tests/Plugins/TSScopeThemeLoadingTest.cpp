/*
 * Runs the two steps of theme loading on small theme files written into temporary folders. A load
 * operation is started on one folder, then the same finished operation is handed to an unarchive
 * operation, which turns its property lists into themes. Both are read right after start(), with
 * no wait, so the tests depend on each step being done when start() returns. One test follows
 * folders that begin with a readable theme, the other folders that yield none.
 */
#include "TSTestText.h"
#include "_TSScopePlistLoadOperation.h"
#include "_TSScopeThemeUnarchiveOperation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kThemeHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";

// The name goes into the XML unescaped, so it must not hold characters such as & or <.
QByteArray themeFile(const QString &name)
{
    return kThemeHeader
        + "<dict><key>TSPlistClassName</key><string>TSTextScopeTheme</string>"
          "<key>TSPlistProperties</key><dict><key>displayName</key><string>"
        + name.toUtf8() + "</string></dict></dict>\n</plist>\n";
}

std::shared_ptr<_TSScopePlistLoadOperation> loadFolder(const QString &folder)
{
    auto operation = std::make_shared<_TSScopePlistLoadOperation>();
    operation->setPropertyListFileExtensions({QStringLiteral("textscopetheme")});
    operation->setResourceFolders({folder});
    operation->start();
    return operation;
}

// A missing key or a value of another type gives an empty string here, not a failure.
QString displayNameOf(const QVariant &propertyList)
{
    return propertyList.toMap().value("TSPlistProperties").toMap().value("displayName").toString();
}

// Replaces both hooks, so that the number and origin of the themes can be checked without real
// theme contents.
class FixedThemes : public _TSScopeThemeUnarchiveOperation
{
public:
    using _TSScopeThemeUnarchiveOperation::_TSScopeThemeUnarchiveOperation;

    std::shared_ptr<TSScopeTheme> fallbackTheme() const override
    {
        auto theme = std::make_shared<TSScopeTheme>();
        // The identifier marks the fallback: themes made from a property list get a display name
        // and no identifier.
        theme->setIdentifier(QStringLiteral("built-in"));
        return theme;
    }

protected:
    std::shared_ptr<TSScopeTheme> unarchivedRepresentationOfValue(const QVariant &propertyList) const override
    {
        auto theme = std::make_shared<TSScopeTheme>();
        theme->setDisplayName(displayNameOf(propertyList));
        return theme;
    }
};

} // namespace

TEST(TSScopeThemeLoadingTest, ReadingStopsAtTheFirstUnreadableThemeAndKeepsTheOnesBefore)
{
    // Cut off inside a key, so it cannot be parsed as a property list.
    const QByteArray broken = "<plist><dict><key>broken";
    const struct
    {
        const char *name;
        QList<QByteArray> files;
        QStringList read;
    } rows[] = {
        {"all readable, a repeated one once",
         {themeFile("Dusk"), themeFile("Dawn"), themeFile("Dawn")},
         {"Dusk", "Dawn"}},
        {"the second broken", {themeFile("Dusk"), broken, themeFile("Dawn")}, {"Dusk"}},
        {"the last broken", {themeFile("Dusk"), themeFile("Dawn"), broken}, {"Dusk", "Dawn"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        // Named so that they sort in the row's order.
        for (qsizetype i = 0; i < row.files.size(); ++i)
            writeTestFile(folder.filePath(QStringLiteral("%1.textscopetheme").arg(QChar(char16_t(u'a' + i)))),
                          row.files[i]);
        // A valid theme under another extension: were the extension filter not applied, "Ignored"
        // would turn up among the names.
        writeTestFile(folder.filePath("notes.txt"), themeFile("Ignored"));

        const auto loading = loadFolder(folder.path());
        const std::optional<QVariantList> read = loading->result();
        ASSERT_TRUE(read);
        QStringList names;
        for (const QVariant &propertyList : *read)
            names.append(displayNameOf(propertyList));
        EXPECT_EQ(names, row.read);
        // Stopping at a broken file is no error as long as something was read before it.
        EXPECT_TRUE(loading->error().isNull());

        FixedThemes unarchive(loading);
        unarchive.start();
        // One theme comes out for each list read, and the fallback is not added to them.
        EXPECT_EQ(unarchive.result().size(), row.read.size());
    }
}

TEST(TSScopeThemeLoadingTest, NoThemeGivesTheErrorAndTheFallback)
{
    QTemporaryDir empty;
    QTemporaryDir corrupt;
    writeTestFile(corrupt.filePath("only.textscopetheme"), "not a property list");
    QTemporaryDir corruptFirst;
    writeTestFile(corruptFirst.filePath("a.textscopetheme"), "not a property list");
    // Readable, but it sorts after the corrupt a.textscopetheme, so the load stops before reaching
    // it and the folder counts as having no theme.
    writeTestFile(corruptFirst.filePath("b.textscopetheme"), themeFile("Dusk"));
    struct Row
    {
        const char *name;
        QString folder;
        bool hasUnderlyingError;
    };
    for (const Row &row : {Row{"no theme file", empty.path(), false}, Row{"only a corrupt one", corrupt.path(), true},
                           Row{"a corrupt one first", corruptFirst.path(), true}}) {
        SCOPED_TRACE(row.name);
        const auto loading = loadFolder(row.folder);
        EXPECT_FALSE(loading->result());
        EXPECT_EQ(loading->error().domain(), QStringLiteral("TSScopePlistLoadOperationErrorDomain"));
        EXPECT_EQ(loading->error().code(), 0);
        // An empty folder has no cause to report, while a file that failed to parse leaves its own
        // error under this key.
        EXPECT_EQ(loading->error().userInfo().contains(PLError::UnderlyingErrorKey), row.hasUnderlyingError);

        FixedThemes withFallback(loading);
        withFallback.start();
        ASSERT_EQ(withFallback.result().size(), 1);
        EXPECT_EQ(withFallback.result().first()->identifier(), QStringLiteral("built-in"));

        // Without the override there is no fallback, so the same failed load leaves the result
        // empty.
        _TSScopeThemeUnarchiveOperation base(loading);
        base.start();
        EXPECT_TRUE(base.result().isEmpty());
    }
}
