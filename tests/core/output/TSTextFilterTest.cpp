/*
 * Exercises filters without a manager: identity, copying, comparison, the stored form and the text
 * they produce, alone and in groups. Filters are handled through shared pointers, so EXPECT_EQ on
 * two of them asks for the same object, while isEqual asks for the same UUID. The group tests rely
 * on that difference: removing, appending or updating a member gives a new group, or the receiver
 * itself when nothing changes, and leaves the original group as it was.
 */
#include "TSTextFilter.h"
#include "TSRegularExpressionImprovedError.h"
#include "TSRegularExpressionTextFilter.h"
#include "TSTextFilterGroup.h"

#include <QRegularExpression>
#include <QUuid>

#include <unicode/utypes.h>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TSRegularExpressionTextFilter> regexFilter(const QString &pattern, const QString &replaceTemplate,
                                                           const QString &name = QString())
{
    std::optional<TSRegularExpression> regex = regularExpressionWithPatternString(pattern, nullptr);
    EXPECT_TRUE(regex.has_value());
    return std::make_shared<TSRegularExpressionTextFilter>(*regex, replaceTemplate, name);
}

// Without a match captured(1) is null and toInt() gives 0, a number that the caller's check for at
// least 1 also rejects.
int defaultNameNumber(const QString &name)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Filter (\\d+)$")).match(name);
    EXPECT_TRUE(match.hasMatch()) << qPrintable(name);
    return match.captured(1).toInt();
}

// make_shared cannot deduce a type from a braced list; the declared parameter here is what allows
// calls such as groupOf({a, b}).
std::shared_ptr<TSTextFilterGroup> groupOf(QList<TSTextFilterPtr> members)
{
    return std::make_shared<TSTextFilterGroup>(std::move(members));
}

} // namespace

TEST(TSTextFilter, DefaultNamesCountUpOncePerProcess)
{
    auto first = std::make_shared<TSTextFilter>();
    auto second = std::make_shared<TSTextFilter>();
    const int number = defaultNameNumber(first->name());
    // The counter belongs to the process and other tests may have used it before, so the checks
    // are relative to the first number seen.
    EXPECT_GE(number, 1);
    EXPECT_EQ(defaultNameNumber(second->name()), number + 1);
    first->setName(QString());
    // A null name asks for a new default and uses up another number: with first at 1 and second at
    // 2, first now becomes 3.
    EXPECT_EQ(defaultNameNumber(first->name()), number + 2);

    // An empty name is a name, not a request for a default one.
    first->setName(QStringLiteral(""));
    EXPECT_EQ(first->name(), QString());
}

TEST(TSTextFilter, NewFilterHasUpperCaseUUIDEmptyNotesAndIsNoPreset)
{
    const TSTextFilter filter(QStringLiteral("Plain"));
    EXPECT_EQ(filter.name(), QStringLiteral("Plain"));
    // QUuid::fromString returns a null UUID for text it cannot parse, so this checks the format.
    EXPECT_FALSE(QUuid::fromString(filter.uuidString()).isNull());
    EXPECT_EQ(filter.uuidString(), filter.uuidString().toUpper());
    // QUuid writes braces by default, and the stored form must be without them.
    EXPECT_FALSE(filter.uuidString().startsWith(QLatin1Char('{')));
    EXPECT_TRUE(filter.notes().isEmpty());
    // Qt treats null and empty strings as equal, so the difference has to be asked for with
    // isNull().
    EXPECT_FALSE(filter.notes().isNull());
    EXPECT_FALSE(filter.isPreset());
    EXPECT_EQ(filter.filter(QStringLiteral("unchanged"), nullptr), QStringLiteral("unchanged"));
}

TEST(TSTextFilter, EqualityAndHashGoByUUIDAlone)
{
    auto digits = regexFilter(QStringLiteral("\\d"), QStringLiteral("#"), QStringLiteral("Digits"));
    auto letters = regexFilter(QStringLiteral("[a-z]"), QStringLiteral("?"), QStringLiteral("Letters"));
    EXPECT_FALSE(digits->isEqual(*letters));

    // From here the two share a UUID while name, expression and template still differ.
    letters->setUuidString(digits->uuidString());
    EXPECT_TRUE(digits->isEqual(*letters));
    // Equal filters must hash alike, or a hashed container could hold both.
    EXPECT_EQ(digits->hash(), letters->hash());

    // Class plays no part either.
    TSTextFilter plain(QStringLiteral("Plain"));
    plain.setUUID(digits->uuidString());
    EXPECT_TRUE(plain.isEqual(*digits));
}

TEST(TSTextFilter, CopyIsEqualAndCustomCopyIsANewUserFilter)
{
    auto original = regexFilter(QStringLiteral("\\d+"), QStringLiteral("N"), QStringLiteral("Numbers"));
    original->setNotes(QStringLiteral("notes"));
    // The flag is set so that the two kinds of copy can be told apart: copy() keeps it and
    // customCopy() clears it.
    original->setIsPreset(true);

    const TSTextFilterPtr copy = original->copy();
    ASSERT_NE(copy, original);
    EXPECT_TRUE(copy->isEqual(*original));
    EXPECT_EQ(copy->name(), QStringLiteral("Numbers"));
    EXPECT_EQ(copy->notes(), QStringLiteral("notes"));
    EXPECT_TRUE(copy->isPreset());
    EXPECT_FALSE(copy->hasSignificantChangesComparedTo(*original));
    // The expression takes a whole run of digits at once, so 12 becomes a single N.
    EXPECT_EQ(copy->filter(QStringLiteral("a12b3"), nullptr), QStringLiteral("aNbN"));

    // A custom copy gets a new UUID, which lets it exist beside the preset it came from, but keeps
    // the name and the class.
    const TSTextFilterPtr custom = original->customCopy();
    EXPECT_FALSE(custom->isEqual(*original));
    EXPECT_FALSE(custom->isPreset());
    EXPECT_EQ(custom->name(), QStringLiteral("Numbers"));
    EXPECT_TRUE(dynamic_cast<TSRegularExpressionTextFilter *>(custom.get()));
}

TEST(TSTextFilter, SignificantChangesAreClassExpressionAndTemplate)
{
    auto base = regexFilter(QStringLiteral("\\d+"), QStringLiteral("N"), QStringLiteral("Numbers"));
    auto renamed = std::static_pointer_cast<TSRegularExpressionTextFilter>(base->copy());
    renamed->setName(QStringLiteral("Other"));
    renamed->setNotes(QStringLiteral("other notes"));
    auto otherTemplate = std::static_pointer_cast<TSRegularExpressionTextFilter>(base->copy());
    otherTemplate->setReplaceTemplate(QStringLiteral("#"));
    auto otherPattern = std::static_pointer_cast<TSRegularExpressionTextFilter>(base->copy());
    otherPattern->setRegex(*regularExpressionWithPatternString(QStringLiteral("\\d"), nullptr));
    auto otherOptions = std::static_pointer_cast<TSRegularExpressionTextFilter>(base->copy());
    // The pattern text is unchanged and the options are empty. The row below expects a significant
    // change, so the call without options must compile with some options set by default.
    otherOptions->setRegex(*regularExpressionWithPatternString(QStringLiteral("\\d+"), {}, nullptr));
    auto group = groupOf({base});
    auto plain = std::make_shared<TSTextFilter>(QStringLiteral("Numbers"));

    const struct
    {
        const char *name;
        TSTextFilterPtr other;
        bool significant;
    } rows[] = {
        {"name and notes", renamed, false},
        {"template", otherTemplate, true},
        {"pattern", otherPattern, true},
        {"options", otherOptions, true},
        {"group", group, true},
        {"plain filter", plain, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(base->hasSignificantChangesComparedTo(*row.other), row.significant);
    }
    // Two plain filters differ here in name and UUID, and neither counts as a significant change.
    EXPECT_FALSE(plain->hasSignificantChangesComparedTo(TSTextFilter(QStringLiteral("Another"))));
}

TEST(TSTextFilter, PlistRepresentationHoldsTheStoredKeys)
{
    auto filter = regexFilter(QStringLiteral("^#.*$"), QStringLiteral("$0!"), QStringLiteral("Comments"));
    filter->setNotes(QStringLiteral("hash comments"));
    const QVariantMap plist = filter->plistRepresentation();
    // The whole map is compared, so an additional key fails too; the preset flag, for one, is not
    // stored.
    EXPECT_EQ(plist,
              (QVariantMap{{QStringLiteral("uuid"), filter->uuidString()},
                           {QStringLiteral("name"), QStringLiteral("Comments")},
                           {QStringLiteral("notes"), QStringLiteral("hash comments")},
                           {QStringLiteral("regex"), QStringLiteral("^#.*$")},
                           {QStringLiteral("replace"), QStringLiteral("$0!")}}));

    auto group = groupOf({filter, std::make_shared<TSTextFilter>(QStringLiteral("Plain"))});
    // A group stores the names of its members under this key, not their UUIDs or their
    // expressions.
    EXPECT_EQ(group->plistRepresentation().value(QStringLiteral("filters")).toStringList(),
              (QStringList{QStringLiteral("Comments"), QStringLiteral("Plain")}));
    // The text contains the object's address, which varies from run to run, so the start and the
    // end are checked separately.
    EXPECT_TRUE(group->description().startsWith(QStringLiteral("<TSTextFilterGroup 0x")));
    EXPECT_TRUE(group->description().endsWith(
        QStringLiteral("filters: (Comments, Plain), name: Comments, Plain, notes: , uuid: ") + group->uuidString()
        + QStringLiteral("}>")));
}

TEST(TSRegularExpressionTextFilter, CommentLineFilterEmptiesLinesAndKeepsBreaks)
{
    // The expected text needs ^ and $ to match at every line, not just at the ends of the text.
    // The dot stops before a line break, so "# note\r\n" leaves "\r\n" behind, and the # after
    // "echo 1" stays because it is not at the start of its line.
    auto filter = regexFilter(QStringLiteral("^#.*$"), QString());
    EXPECT_EQ(filter->filter(QStringLiteral("#!/bin/sh\necho 1 # not at start\n# note\r\n#\nend"), nullptr),
              QStringLiteral("\necho 1 # not at start\n\r\n\nend"));
}

TEST(TSRegularExpressionTextFilter, RunawayPatternIsAFilterError)
{
    // The nested repetition can split a run of letters in a number of ways that doubles with each
    // one more. The b at the end makes every split fail, so 64 letters are far too many to try and
    // the match has to be stopped by a limit.
    auto runaway = regexFilter(QStringLiteral("(a+)+$"), QString(), QStringLiteral("Runaway"));
    const QString text = QString(64, QLatin1Char('a')) + QLatin1Char('b');
    PLError error;
    // A failure returns no value at all, which keeps it apart from a filter that leaves an empty
    // text.
    EXPECT_FALSE(runaway->filter(text, &error).has_value());
    EXPECT_EQ(error.code(), U_REGEX_TIME_OUT);
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("The filter 'Runaway' could not be applied: The regular expression took too long on this "
                             "text and was stopped."));
    // The outer error names the filter for the user, and the regular expression's own error is
    // kept beneath it with the same code.
    ASSERT_EQ(error.underlyingErrors().size(), 1);
    EXPECT_EQ(error.underlyingErrors().first().code(), U_REGEX_TIME_OUT);

    // A group stops at its failing member and reports that member's error.
    auto group = groupOf({regexFilter(QStringLiteral("b"), QStringLiteral("c")), runaway});
    PLError groupError;
    EXPECT_FALSE(group->filter(text, &groupError).has_value());
    EXPECT_EQ(groupError.code(), U_REGEX_TIME_OUT);
}

TEST(TSTextFilterGroup, NameJoinsMembersAndEachGroupHasItsOwnUUID)
{
    auto dates = regexFilter(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"), QStringLiteral("DATE"), QStringLiteral("Dates"));
    auto numbers = regexFilter(QStringLiteral("\\d+"), QStringLiteral("N"), QStringLiteral("Numbers"));
    auto first = groupOf({dates, numbers});
    auto second = groupOf({dates, numbers});
    EXPECT_EQ(first->name(), QStringLiteral("Dates, Numbers"));
    EXPECT_EQ(first->filterNames(), (QStringList{QStringLiteral("Dates"), QStringLiteral("Numbers")}));
    // Two groups with the same members are not equal, so code that looks for the same selection
    // has to compare filterUUIDs().
    EXPECT_FALSE(first->isEqual(*second));
    EXPECT_EQ(first->filterUUIDs(), second->filterUUIDs());
    EXPECT_EQ(first->filterUUIDs(), (QStringList{dates->uuidString(), numbers->uuidString()}));

    // Members apply in order, each on the result of the one before.
    EXPECT_EQ(first->filter(QStringLiteral("on 2024-03-15 at 9"), nullptr), QStringLiteral("on DATE at N"));
    // In the reverse order the digits are replaced first, which leaves N-N-N, and the date
    // expression finds nothing to match.
    EXPECT_EQ(groupOf({numbers, dates})->filter(QStringLiteral("on 2024-03-15 at 9"), nullptr),
              QStringLiteral("on N-N-N at N"));
    // With no members there is nothing to apply, and the text comes back as it went in.
    EXPECT_EQ(groupOf({})->filter(QStringLiteral("as is"), nullptr), QStringLiteral("as is"));
}

TEST(TSTextFilterGroup, RemovingMembers)
{
    auto a = std::make_shared<TSTextFilter>(QStringLiteral("A"));
    auto b = std::make_shared<TSTextFilter>(QStringLiteral("B"));
    auto c = std::make_shared<TSTextFilter>(QStringLiteral("C"));
    auto pair = groupOf({a, b});
    auto single = groupOf({a});

    // Taking one of two members away leaves a group of one, not the bare filter.
    const TSTextFilterPtr remaining = pair->textFilterByRemovingFilter(b);
    auto remainingGroup = std::dynamic_pointer_cast<TSTextFilterGroup>(remaining);
    ASSERT_TRUE(remainingGroup);
    EXPECT_EQ(remainingGroup->textFilters(), QList<TSTextFilterPtr>{a});

    // Removing the last member gives null and not an empty group, so callers must be ready for a
    // null result.
    EXPECT_EQ(single->textFilterByRemovingFilter(a), nullptr);
    // A filter that is no member changes nothing, and the same group object comes back.
    EXPECT_EQ(pair->textFilterByRemovingFilter(c), pair);

    // A plain filter: gone when it is the one removed, else itself.
    EXPECT_EQ(a->textFilterByRemovingFilter(a->copy()), nullptr);
    EXPECT_EQ(a->textFilterByRemovingFilter(b), a);
}

TEST(TSTextFilterGroup, AppendingMembers)
{
    auto a = std::make_shared<TSTextFilter>(QStringLiteral("A"));
    auto b = std::make_shared<TSTextFilter>(QStringLiteral("B"));
    auto pair = groupOf({a, b});
    // The copy has b's UUID and so counts as present already; the group is returned as it is,
    // without a duplicate.
    EXPECT_EQ(pair->textFilterByAppendingFilter(b->copy()), pair);

    auto c = std::make_shared<TSTextFilter>(QStringLiteral("C"));
    auto triple = std::dynamic_pointer_cast<TSTextFilterGroup>(pair->textFilterByAppendingFilter(c));
    ASSERT_TRUE(triple);
    EXPECT_EQ(triple->textFilters(), (QList<TSTextFilterPtr>{a, b, c}));
    EXPECT_EQ(pair->textFilters(), (QList<TSTextFilterPtr>{a, b}));

    // A plain filter cannot hold members, so appending to it makes a group with the filter itself
    // first.
    auto fromPlain = std::dynamic_pointer_cast<TSTextFilterGroup>(a->textFilterByAppendingFilter(c));
    ASSERT_TRUE(fromPlain);
    EXPECT_EQ(fromPlain->textFilters(), (QList<TSTextFilterPtr>{a, c}));
}

TEST(TSTextFilterGroup, UpdatingMembers)
{
    auto a = std::make_shared<TSTextFilter>(QStringLiteral("A"));
    auto b = std::make_shared<TSTextFilter>(QStringLiteral("B"));
    auto c = std::make_shared<TSTextFilter>(QStringLiteral("C"));
    auto inner = groupOf({b, c});
    auto outer = groupOf({a, inner});

    TSTextFilterPtr newB = b->copy();
    newB->setName(QStringLiteral("B2"));
    // The replacement has the UUID of b, but b sits inside the inner group. Updating looks at
    // direct members alone, so the outer group is returned unchanged.
    EXPECT_EQ(outer->textFilterByUpdatingFilter(newB), outer);

    TSTextFilterPtr newA = a->copy();
    newA->setName(QStringLiteral("A2"));
    auto updated = std::dynamic_pointer_cast<TSTextFilterGroup>(outer->textFilterByUpdatingFilter(newA));
    ASSERT_TRUE(updated);
    // The new filter takes the position of the old one, and the inner group is carried over as the
    // same object.
    EXPECT_EQ(updated->textFilters(), (QList<TSTextFilterPtr>{newA, inner}));
    // The name is put together from the members' names, and the inner group contributes its own
    // joined name "B, C".
    EXPECT_EQ(updated->name(), QStringLiteral("A2, B, C"));
    EXPECT_EQ(outer->textFilters().first(), a);

    // A plain filter is simply replaced by the one passed in, even though their UUIDs differ here.
    EXPECT_EQ(a->textFilterByUpdatingFilter(newB), newB);
}

TEST(TSTextFilterGroup, ContainsLooksIntoNestedGroups)
{
    auto a = std::make_shared<TSTextFilter>(QStringLiteral("A"));
    auto b = std::make_shared<TSTextFilter>(QStringLiteral("B"));
    auto outer = groupOf({groupOf({b})});
    EXPECT_TRUE(outer->containsFilter(*b));
    EXPECT_FALSE(outer->containsFilter(*a));
    // The search covers the members and what they contain, so a group does not count as containing
    // itself.
    EXPECT_FALSE(outer->containsFilter(*outer));
}
