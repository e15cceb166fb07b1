/*
 * Checks how the result of a highlighting run is copied into a text storage as class attributes.
 * Most tests build an information object from a text with class runs, apply a range of it to a
 * RecordingStorage, and then read the storage back character by character. The storage itself
 * checks the attribute name, the editing bracket and the bounds on every write. Storages are often
 * filled with an earlier value first, because that shows the difference between a character that
 * was cleared and one that was never reached.
 */
#include "TSLSyntaxHighlightingInformation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A storage that keeps one attribute value per character and records its
// editing brackets.
class RecordingStorage : public TSHighlightingTextStorage
{
public:
    // The initial value goes to every character. Left out, it is an invalid QVariant, which reads
    // the same as a removed attribute.
    explicit RecordingStorage(VLInteger length, const QVariant &initial = QVariant())
        : values(static_cast<size_t>(length), initial)
    {
    }

    VLInteger length() const override { return static_cast<VLInteger>(values.size()); }
    void beginEditing() override { ++beginCount; }
    void endEditing() override { ++endCount; }
    // Adding and removing share fill, so both get the same checks; removing simply writes an
    // invalid QVariant.
    void addAttribute(const QString &name, const QVariant &value, VLRange range) override { fill(name, value, range); }
    void removeAttribute(const QString &name, VLRange range) override { fill(name, QVariant(), range); }

    // Never read back by these tests.
    void enumerateAttribute(const QString &, VLRange,
                            const std::function<void(const QVariant &, VLRange)> &) const override
    {
    }

    QStringList classesAt(VLInteger index) const { return values[static_cast<size_t>(index)].toStringList(); }
    bool hasValueAt(VLInteger index) const { return values[static_cast<size_t>(index)].isValid(); }
    // An opened bracket counts as a touch even if nothing was written inside it.
    bool touched() const { return beginCount > 0 || writes > 0; }

    std::vector<QVariant> values;
    int beginCount = 0;
    int endCount = 0;
    int writes = 0;

private:
    // The vector keeps no attribute names, so the name has to be checked here. A begin count one
    // above the end count means that exactly one bracket is open. The two ASSERT checks return
    // before the loop could index outside the vector.
    void fill(const QString &name, const QVariant &value, VLRange range)
    {
        EXPECT_EQ(name, TSHighlighterStylesAttributeName);
        EXPECT_EQ(beginCount, endCount + 1) << "written outside the editing bracket";
        ASSERT_GE(range.location, 0);
        ASSERT_LE(range.end(), length());
        ++writes;
        for (VLInteger i = range.location; i < range.end(); ++i)
            values[static_cast<size_t>(i)] = value;
    }
};

const QStringList kKeyword{QStringLiteral("hljs"), QStringLiteral("hljs-keyword")};
const QStringList kString{QStringLiteral("hljs"), QStringLiteral("hljs-string")};
const QStringList kPlain{QStringLiteral("hljs")};
// The adjusted form of kKeyword: each class is followed by itself with the language name in front,
// so hljs is followed by swift-hljs.
const QStringList kKeywordInSwift{QStringLiteral("hljs"), QStringLiteral("swift-hljs"), QStringLiteral("hljs-keyword"),
                                  QStringLiteral("swift-hljs-keyword")};
const QStringList kStringInSwift{QStringLiteral("hljs"), QStringLiteral("swift-hljs"), QStringLiteral("hljs-string"),
                                 QStringLiteral("swift-hljs-string")};
// Marks characters that the copy has not reached. It equals no class array the tests expect to be
// written.
const QVariant kEarlier = QVariant(QStringList{QStringLiteral("earlier")});

// "let x = "hi"": a keyword, a plain run, an unstyled gap, a string.
TSLSyntaxHighlightingInformation swiftInformation()
{
    // The text has 12 characters. The keyword covers 0 to 2, the plain run 3 and 4, the string 8
    // to 11, and no run covers 5 to 7.
    TSHighlightedText text{QStringLiteral("let x = \"hi\""), {{{0, 3}, kKeyword}, {{3, 2}, kPlain}, {{8, 4}, kString}}};
    return TSLSyntaxHighlightingInformation(text, QStringLiteral("swift"), QStringLiteral("public.swift-source"));
}

// What each character of the storage holds, as a letter per character:
// k keyword, s string, - no value, e the earlier value.
QString pattern(const RecordingStorage &storage)
{
    QString result;
    for (VLInteger i = 0; i < storage.length(); ++i) {
        const QStringList classes = storage.classesAt(i);
        // Missing values must be tested first, since an invalid QVariant also turns into an empty
        // class list. Any other unexpected value, such as classes without the language-qualified
        // ones, shows up as a question mark.
        if (!storage.hasValueAt(i))
            result += u'-';
        else if (classes == kKeywordInSwift)
            result += u'k';
        else if (classes == kStringInSwift)
            result += u's';
        else if (storage.values[static_cast<size_t>(i)] == kEarlier)
            result += u'e';
        else
            result += u'?';
    }
    return result;
}

} // namespace

TEST(TSLSyntaxHighlightingInformation, HoldsWhatItWasMadeWith)
{
    const TSLSyntaxHighlightingInformation information = swiftInformation();
    ASSERT_TRUE(information.highlightedText().has_value());
    EXPECT_EQ(information.highlightedText()->string, "let x = \"hi\"");
    EXPECT_EQ(information.syntaxName(), "swift");
    EXPECT_EQ(information.syntaxType(), "public.swift-source");
    // Nothing is adjusted at construction; the dictionary is filled only when runs are applied.
    EXPECT_TRUE(information.adjustedStylesDict().isEmpty());
}

// Runs of two or more classes are written with the language-qualified
// classes after each plain one; runs of fewer classes and unstyled gaps lose
// whatever the storage held there.
TEST(TSLSyntaxHighlightingInformation, CopiesRunsByTheirClassCount)
{
    struct Case
    {
        const char *name;
        VLRange range;
        qint64 offset;
        VLInteger storageLength;
        QString expected;
    };
    // Runs are cut to the requested range but never to the storage. {1, 9} covers characters 1 to
    // 9, so the keyword keeps its last two characters and the string its first two. In a storage
    // of 10 the string would end at 12, so none of it is written. In a storage of 7 the gap would
    // end at 8, so copying stops there and characters 5 and 6 keep their earlier value.
    const Case cases[] = {
        {"the whole text", {0, 12}, 0, 12, "kkk-----ssss"},
        {"a range inside runs is cut to the range", {1, 9}, 0, 12, "ekk-----ssee"},
        {"a range beyond the text is cut to it", {6, 100}, 0, 12, "eeeeee--ssss"},
        {"with offset 2", {0, 12}, 2, 14, "eekkk-----ssss"},
        {"the storage ends inside the last run: it is not written", {0, 12}, 0, 10, "kkk-----ee"},
        {"the storage ends inside the gap: neither the gap nor later runs", {0, 12}, 0, 7, "kkk--ee"},
        {"the storage ends exactly at a run's end", {0, 12}, 0, 3, "kkk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object and a new storage for each row, so neither adjusted arrays nor bracket
        // counts carry over.
        TSLSyntaxHighlightingInformation information = swiftInformation();
        RecordingStorage storage(c.storageLength, kEarlier);
        information.applyStyleClassAttributesFromRange(c.range, storage, c.offset);
        EXPECT_EQ(pattern(storage), c.expected);
        // One bracket encloses all the writes of a call, however many runs it copies.
        EXPECT_EQ(storage.beginCount, 1);
        EXPECT_EQ(storage.endCount, 1);
    }
}

TEST(TSLSyntaxHighlightingInformation, ARunOfOneClassRemovesTheAttribute)
{
    TSLSyntaxHighlightingInformation information(TSHighlightedText{QStringLiteral("abc"), {{{0, 3}, kPlain}}},
                                                 QStringLiteral("c"), QStringLiteral("public.c-source"));
    RecordingStorage storage(3, kEarlier);
    information.applyStyleClassAttributesFromRange({0, 3}, storage, 0);
    EXPECT_FALSE(storage.hasValueAt(0));
    EXPECT_FALSE(storage.hasValueAt(2));
    // A run of one class is cleared without being adjusted, so it leaves no entry behind.
    EXPECT_TRUE(information.adjustedStylesDict().isEmpty());
}

TEST(TSLSyntaxHighlightingInformation, OffsetMovesEveryRun)
{
    TSLSyntaxHighlightingInformation information(TSHighlightedText{QStringLiteral("hello world"), {{{0, 5}, kKeyword}}},
                                                 QStringLiteral("swift"), QString());
    RecordingStorage storage(120);
    // The range counts in the text and the offset is added for the storage: run characters 0 to 4
    // land on 100 to 104, and 105 is the first one after the run.
    information.applyStyleClassAttributesFromRange({0, 11}, storage, 100);
    EXPECT_FALSE(storage.hasValueAt(99));
    EXPECT_EQ(storage.classesAt(100), kKeywordInSwift);
    EXPECT_EQ(storage.classesAt(104), kKeywordInSwift);
    EXPECT_FALSE(storage.hasValueAt(105));
}

TEST(TSLSyntaxHighlightingInformation, NothingToCopyLeavesTheStorageUntouched)
{
    struct Case
    {
        const char *name;
        VLRange range;
    };
    // The storage is longer than the text, so its size is not what stops the copy. Location 12 is
    // the first position after the 12 characters of the text.
    const Case cases[] = {
        {"empty range", {2, 0}},
        {"range after the text", {12, 5}},
        {"not-found range", VLNotFoundRange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSLSyntaxHighlightingInformation information = swiftInformation();
        RecordingStorage storage(20, kEarlier);
        information.applyStyleClassAttributesFromRange(c.range, storage, 0);
        EXPECT_FALSE(storage.touched());
    }

    TSLSyntaxHighlightingInformation failed(std::nullopt, QString(), QString());
    RecordingStorage storage(20, kEarlier);
    failed.applyStyleClassAttributesFromRange({0, 20}, storage, 0);
    EXPECT_FALSE(storage.touched()) << "a failed highlighting has no text";
}

// Each distinct class array is adjusted once per information object, and
// every storage receives the one adjusted array.
TEST(TSLSyntaxHighlightingInformation, AdjustedArraysAreMadeOnceAndShared)
{
    // The second array is built separately from kKeyword, so finding it again has to work by
    // content. The keywords start at characters 0 and 5.
    TSHighlightedText text{QStringLiteral("if a if b"),
                           {{{0, 2}, kKeyword}, {{5, 2}, {QStringLiteral("hljs"), QStringLiteral("hljs-keyword")}}}};
    TSLSyntaxHighlightingInformation information(text, QStringLiteral("swift"), QString());
    RecordingStorage first(9);
    RecordingStorage second(9);
    information.applyStyleClassAttributesFromRange({0, 9}, first, 0);
    information.applyStyleClassAttributesFromRange({0, 9}, second, 0);

    ASSERT_EQ(information.adjustedStylesDict().size(), 1);
    EXPECT_EQ(information.adjustedStylesDict().value(kKeyword), kKeywordInSwift);
    const QStringList cached = information.adjustedStylesDict().value(kKeyword);
    for (const RecordingStorage *storage : {&first, &second}) {
        for (VLInteger index : {0, 5}) {
            SCOPED_TRACE(index);
            // Equal content would also hold for an array built anew each time. isSharedWith is
            // true only when both lists use the same data block, which proves that the cached
            // array itself was handed out.
            EXPECT_TRUE(storage->classesAt(index).isSharedWith(cached));
        }
    }
}
