/*
 * Checks which toolbar item identifiers the document view controllers offer, against identifier
 * strings written out here. The base controller is asked through an instance and has to return
 * nothing; the comparison and merge controllers are asked mainly through static functions that
 * turn a few flags into an ordered list, so no document has to be built. Order counts as much as
 * content, because QStringList equality compares position by position.
 */
#include "TSComparisonDocumentViewController.h"
#include "TSComparisonViewController.h"
#include "TSDocumentViewController.h"
#include "TSMergeDocumentViewController.h"

#include <gtest/gtest.h>

namespace {

// Written out rather than taken from the controllers, so that a changed identifier there fails
// these tests.
const QString Space = QStringLiteral("NSToolbarSpaceItemIdentifier");
const QString FileShelf = QStringLiteral("TSToolbarFileShelfItemIdentifier");
const QString FilesInfo = QStringLiteral("TSToolbarFilesInfoIdentifier");
const QString Share = QStringLiteral("TSToolbarShareItemIdentifier");
const QString InspectorGroup = QStringLiteral("TSToolbarInspectorGroupIdentifier");
const QString PasteGroup = QStringLiteral("TSToolbarPasteGroupIdentifier");

TEST(DocumentToolbarIdentifiers, TheBaseContentContributesNothing)
{
    TSDocumentViewController base;
    EXPECT_TRUE(base.toolbarLeadingItemIdentifiers(nullptr).isEmpty());
    EXPECT_TRUE(base.toolbarCenterItemIdentifiers(nullptr).isEmpty());
    EXPECT_TRUE(base.toolbarTrailingItemIdentifiers(nullptr).isEmpty());
    EXPECT_TRUE(base.centeredToolbarItemIdentifier(nullptr).isEmpty());
    // The comparison controller lists this identifier, yet the base makes no item for it.
    EXPECT_EQ(base.toolbarItemForItemIdentifier(nullptr, FileShelf), nullptr);
    for (bool shows : {base.showsFileShelfButton(), base.showsMergeInfoShelfButton(), base.showsFileInfoButton(),
                       base.showsFileHistoryButton(), base.showsPixelInspectorButton(), base.showsSharingButton(),
                       base.showsMergeShelfButton()})
        EXPECT_FALSE(shows);
}

TEST(DocumentToolbarIdentifiers, ComparisonCentreList)
{
    using C = TSComparisonDocumentViewController;
    // The flags stand in the order of the function's parameters. Either history or pixel is enough
    // for the one inspector group, and the leading space comes only with items after it: five
    // false flags give an empty list, not a lone space.
    const struct
    {
        const char *name;
        bool shelf, info, share, history, pixel;
        QStringList expected;
    } rows[] = {
        {"TwoTextFilesOutsideGit", true, true, false, false, false, {Space, FileShelf, FilesInfo}},
        {"TextWithSharing", true, true, true, false, false, {Space, FileShelf, FilesInfo, Share}},
        {"ImagesGetTheInspectorGroup", true, true, false, false, true, {Space, FileShelf, FilesInfo, InspectorGroup}},
        {"HistoryAloneGetsTheGroup", true, true, false, true, false, {Space, FileShelf, FilesInfo, InspectorGroup}},
        {"EmptyDocument", false, false, false, false, false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(C::centerItemIdentifiers(row.shelf, row.info, row.share, row.history, row.pixel), row.expected);
    }
    EXPECT_EQ(C::trailingItemIdentifiers(), (QStringList{Space, PasteGroup}));
    EXPECT_EQ(C::groupIdentifiers(), (QStringList{InspectorGroup, PasteGroup}));
    EXPECT_EQ(C::pasteGroupIdentifiers(),
              (QStringList{QStringLiteral("TSToolbarPasteItemIdentifier"),
                           QStringLiteral("TSToolbarAddFileItemIdentifier")}));
}

TEST(DocumentToolbarIdentifiers, MergeCentreList)
{
    using M = TSMergeDocumentViewController;
    // The shelf goes between the space and the files info, so turning mergeShelf on changes
    // {Space, FilesInfo} to {Space, FileShelf, FilesInfo}.
    const struct
    {
        const char *name;
        bool mergeShelf, info, share;
        QStringList expected;
    } rows[] = {
        {"PlainMerge", false, true, false, {Space, FilesInfo}},
        {"GitMergeInProgress", true, true, false, {Space, FileShelf, FilesInfo}},
        {"EmptyMerge", false, false, false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(M::centerItemIdentifiers(row.mergeShelf, row.info, row.share), row.expected);
    }
    M merge;
    // The centred item does not depend on a model: it is named even here, where the three lists
    // are empty.
    EXPECT_EQ(merge.centeredToolbarItemIdentifier(nullptr), QStringLiteral("TSToolbarMergeInfoIdentifier"));
    EXPECT_TRUE(merge.toolbarLeadingItemIdentifiers(nullptr).isEmpty());
    EXPECT_TRUE(merge.toolbarTrailingItemIdentifiers(nullptr).isEmpty());
    // No merge model: no files-info item, nothing in the centre.
    EXPECT_TRUE(merge.toolbarCenterItemIdentifiers(nullptr).isEmpty());
}

} // namespace
