/*
 * Checks what the type helpers and the file menu say about a file type. One table compares a
 * type's own symbol with the scope it is matched to, including the fallback when nothing matches.
 * The menu test builds the entries for a supported, a dynamic and an unsupported type, reads
 * titles by position, and triggers one entry to see its value arrive on the clipboard.
 */
#include "TSLTypeConvenience.h"
#include "TSFileMenuEntries.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Only a separator without text becomes ---; one with text keeps it, so a titled separator still
// shows by name.
QStringList titlesOf(const QList<QAction *> &entries)
{
    QStringList titles;
    for (const QAction *entry : entries)
        titles.append(entry->isSeparator() && entry->text().isEmpty() ? QStringLiteral("---") : entry->text());
    return titles;
}

} // namespace

TEST(TSLTypeConvenience, SymbolsAndMatchingComparisons)
{
    struct Row
    {
        const char *name;
        UTType type;
        TSLTypeSymbol icon;
        bool matches;
        TSLTypeSymbol scopeIcon;
        QString scopeName;
    };
    const TSLTypeSymbol text{"text.page.fill", "Text"}, document{"doc.fill", "Document"};
    // The two symbols can differ in name alone: a PNG is a Photo by its own type but an Image by
    // its scope, both with photo.fill. The dynamic type has no match and falls back to the
    // document symbol and N/A.
    const Row rows[] = {
        {"plain text", UTType::plainText(), text, true, text, "Text"},
        {"a folder",
         UTType::typeWithIdentifier(UTType::FolderIdentifier),
         {"folder.fill", "Folder"},
         true,
         {"folder.fill", "Folder"},
         "Folder"},
        {"an image",
         UTType::typeWithIdentifier(UTType::PNGIdentifier),
         {"photo.fill", "Photo"},
         true,
         {"photo.fill", "Image"},
         "Image"},
        {"a dynamic type", UTType::typeWithFilenameExtension("zzqq"), document, false, document, "N/A"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSL_typeIcon(row.type), row.icon);
        EXPECT_EQ(TSL_matchingType(row.type).has_value(), row.matches);
        EXPECT_EQ(TSL_matchingScopeIcon(row.type), row.scopeIcon);
        EXPECT_EQ(TSL_matchingScopeName(row.type), row.scopeName);
    }
}

TEST(TSLTypeConvenience, MenuEntriesDescribeTheTypeAndCopyTheirValue)
{
    QObject owner;
    const QList<QAction *> plain = TSFileMenuEntries::typeDescriptionEntries(UTType::plainText(), &owner);
    const QStringList titles = titlesOf(plain);
    // Guards the fixed positions read below, up to index 3, and the three taken from the end.
    ASSERT_GE(titles.size(), 6);
    EXPECT_EQ(titles.at(1), QStringLiteral("public.plain-text"));
    EXPECT_EQ(titles.at(2), QStringLiteral("text/plain"));
    // Splitting first makes txt match a whole item at any place in the list, not a part of a
    // longer one.
    EXPECT_TRUE(titles.at(3).split(", ").contains(QStringLiteral("txt"))) << titles.at(3).toStdString();
    EXPECT_EQ(titles.mid(titles.size() - 3), (QStringList{"---", "Matching Tessellarium Type", "Text"}));
    EXPECT_TRUE(plain.last()->isEnabled());
    EXPECT_EQ(plain.at(1)->toolTip(), QStringLiteral("Copy to Clipboard"));
    plain.at(1)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("public.plain-text"));

    const QList<QAction *> dynamic
        = TSFileMenuEntries::typeDescriptionEntries(UTType::typeWithFilenameExtension("zzqq"), &owner);
    ASSERT_EQ(dynamic.size(), 1);
    EXPECT_EQ(dynamic.first()->text(), QStringLiteral("No system type found on this device"));
    EXPECT_FALSE(dynamic.first()->isEnabled());

    // A known type no importer reads.
    const QList<QAction *> video = TSFileMenuEntries::typeDescriptionEntries(
        UTType::typeWithIdentifier(UTType::MPEG2TransportStreamIdentifier), &owner);
    EXPECT_EQ(video.last()->text(), QStringLiteral("Not supported by Tessellarium"));
    EXPECT_FALSE(video.last()->isEnabled());
}
