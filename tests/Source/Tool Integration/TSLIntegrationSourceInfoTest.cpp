/*
 * Checks the small record that tells which sender handed over a document, with an optional label
 * and a flag for opening in the frontmost document. The tests map source names to numeric origins,
 * then write records to a property list and read them back. Reading is tested separately with
 * incomplete and wrongly typed maps, since absent keys and wrong types have different outcomes.
 */
#include "TSLIntegrationSourceInfo.h"

#include <gtest/gtest.h>

namespace {

using Info = TSLIntegrationSourceInfo;

// Names are matched with their case, so \"Lantern\" gives 8 and \"lantern\" gives -1. An unknown
// name and no name at all both give -1, and isFromKnownSource must agree with that in each row.
TEST(TSLIntegrationSourceInfoTest, OriginsOfTheSenders)
{
    const struct
    {
        std::optional<QString> source;
        qint64 origin;
    } rows[] = {{"Lantern", 8},  {"SafariExtension", 9}, {"ShareExtension", 10},
                {"lantern", -1}, {"Raycast", -1},        {std::nullopt, -1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.source.value_or("(none)").toStdString());
        Info info;
        info.setSourceName(row.source);
        EXPECT_EQ(info.resourceOrigin(), row.origin);
        EXPECT_EQ(info.isFromKnownSource(), row.origin != -1);
    }
}

// An unset label is left out of the map, while the flag is written even when it is false. The
// description still mentions the absent label, as (null).
TEST(TSLIntegrationSourceInfoTest, ARecordOfASourceAloneWritesSourceAndFlag)
{
    const QVariantMap written = Info(Info::TSLIntegrationSourceShareExtension).pasteboardPropertyList();
    EXPECT_EQ(written, QVariantMap({{"Source", "ShareExtension"}, {"OpenInFrontmostDocument", false}}));
    const std::optional<Info> read = Info::fromPasteboardPropertyList(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sourceName(), "ShareExtension");
    EXPECT_FALSE(read->documentLabel());
    EXPECT_FALSE(read->openInFrontmostDocument());
    EXPECT_EQ(read->description(), "Source: ShareExtension, Label: (null)");
}

TEST(TSLIntegrationSourceInfoTest, RoundTripOfEveryValue)
{
    Info info(Info::TSLIntegrationSourceSafariExtension);
    info.setDocumentLabel(QString("x"));
    info.setOpenInFrontmostDocument(true);
    const std::optional<Info> read = Info::fromPasteboardPropertyList(info.pasteboardPropertyList());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sourceName(), "SafariExtension");
    EXPECT_EQ(read->documentLabel(), "x");
    EXPECT_TRUE(read->openInFrontmostDocument());
    EXPECT_EQ(read->resourceOrigin(), 9);
}

// A missing key is tolerated, a value of the wrong type rejects the whole record. The number 1 is
// accepted as a flag but the string \"yes\" is not. An empty map is no record, though a label
// alone makes one.
TEST(TSLIntegrationSourceInfoTest, ReadingTakesMissingKeysAsAbsentAndWrongTypesAsNoRecord)
{
    const struct
    {
        const char *name;
        QVariantMap propertyList;
        bool record;
        bool front;
    } rows[] = {{"empty map is none", {}, false, false},
                {"no flag reads as no", {{"Source", "Lantern"}}, true, false},
                {"flag as a number", {{"Source", "Lantern"}, {"OpenInFrontmostDocument", 1}}, true, true},
                {"no source", {{"Label", "L"}}, true, false},
                {"source of another type", {{"Source", 8}}, false, false},
                {"label of another type", {{"Source", "Lantern"}, {"Label", QStringList{"L"}}}, false, false},
                {"flag of another type", {{"Source", "Lantern"}, {"OpenInFrontmostDocument", "yes"}}, false, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Info> read = Info::fromPasteboardPropertyList(row.propertyList);
        ASSERT_EQ(read.has_value(), row.record);
        // Testing read first keeps the rows without a record from dereferencing an empty optional;
        // they expect false here.
        EXPECT_EQ(read && read->openInFrontmostDocument(), row.front);
    }
    // Dereferenced without a check because the \"no source\" row above establishes that a label
    // alone is read as a record.
    EXPECT_EQ(Info::fromPasteboardPropertyList({{"Label", "L"}})->resourceOrigin(), -1);
}

} // namespace
