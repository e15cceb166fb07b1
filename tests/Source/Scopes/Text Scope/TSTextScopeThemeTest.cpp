/*
 * Checks that theme property lists become theme objects and turn back into the same lists. The
 * helpers form one path: shippedFile parses a resource, read hands the list to
 * _TSPropertyListSerializer with the theme classes, readTheme narrows the result, and written goes
 * the other way so that differences can compare both lists. Small inputs for the lenient and the
 * failing cases are built by hand with wrapped. The cases for recolouring and for the built-in
 * theme start from the fallback theme of _TSTextScopeThemeUnarchiveOperation, which lacks several
 * components, and the last one loads the themes through the two operations in sequence.
 */
#include "TSTextScopeTheme.h"
#include "PLShadow.h"
#include "TSLColorToHSBAStringValueTransformer.h"
#include "TSLSyntaxHighlighterTheme.h"
#include "TSPropertyListReader.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerLineNumbersTheme.h"
#include "_TSPropertyListSerializer.h"
#include "_TSScopePlistLoadOperation.h"
#include "_TSTextScopeThemeUnarchiveOperation.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kNormalTheme = QStringLiteral("app.tessellarium.text-scope.theme.vozoriviv");
// Built from kNormalTheme while the program starts, so it has to stay below it: constants of one
// source file are initialised from top to bottom.
const QString kInvertedTheme = kNormalTheme + QStringLiteral("-inverted");

QVariant shippedFile(const QString &identifier)
{
    // The theme identifier doubles as the file's base name, and the leading ":/" makes it a Qt
    // resource, so both theme files must be compiled into the test program.
    QFile file(QStringLiteral(":/") + identifier + QStringLiteral(".textscopetheme"));
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    PLError error;
    const QVariant propertyList = propertyListWithXMLData(file.readAll(), &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    return propertyList;
}

QVariant wrapped(const QString &className, const QVariantMap &properties)
{
    // An archived object is a dictionary of two entries, its class name and its properties.
    // Components inside a theme use the same envelope, so calls to this helper can be nested.
    return QVariantMap{{"TSPlistClassName", className}, {"TSPlistProperties", properties}};
}

std::shared_ptr<TSTheme> read(const QVariant &propertyList, PLError *error = nullptr)
{
    PLError failure;
    // The serializer is given the classes it may create. A class name outside that list yields no
    // object, which the TSMysteryTheme inputs below rely on.
    const QVariant object = _TSPropertyListSerializer(TSTextScopeTheme::themeClasses())
                                .unarchivedRepresentationOfValue(propertyList, &failure);
    // The caller's error is overwritten on every call, also after a successful read, so one
    // PLError can be used again without being cleared.
    if (error)
        *error = failure;
    // A variant that holds something other than a theme pointer gives a null pointer here, so a
    // failed read and a plain string look alike to the caller; only the error tells them apart.
    return object.value<std::shared_ptr<TSTheme>>();
}

std::shared_ptr<TSTextScopeTheme> readTheme(const QVariant &propertyList)
{
    // Null both when nothing was read and when the theme read is of another class.
    return std::dynamic_pointer_cast<TSTextScopeTheme>(read(propertyList));
}

QVariant written(const std::shared_ptr<TSTheme> &theme, PLError *error = nullptr)
{
    // The parameter type decides what the variant holds: a TSTextScopeTheme pointer is converted
    // to std::shared_ptr<TSTheme> on the call, the same type that read takes out again.
    return _TSPropertyListSerializer().archivableRepresentationOfValue(QVariant::fromValue(theme), error);
}

// The key paths at which two property lists differ, for a readable failure.
QStringList differences(const QVariant &a, const QVariant &b, const QString &path = {})
{
    // Only a pair of dictionaries is taken apart. Anything else, lists included, is compared as a
    // whole and reported as one difference at its path.
    if (a.metaType().id() == QMetaType::QVariantMap && b.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap left = a.toMap(), right = b.toMap();
        QStringList found;
        // The keys of both sides are visited, so an entry that only one side has is found too; the
        // other side then gives an invalid variant. For {"a": 1} and {"a": 1, "b": 2} the result
        // is the single line "/b:  / 2".
        QStringList keys = left.keys() + right.keys();
        keys.removeDuplicates();
        for (const QString &key : keys)
            found += differences(left.value(key), right.value(key), path + "/" + key);
        return found;
    }
    return a == b ? QStringList() : QStringList{path + ": " + a.toString() + " / " + b.toString()};
}

QString hsba(const QColor &color)
{
    return TSLColorToHSBAStringValueTransformer::HSBAStringFromColor(color);
}

TEST(TSTextScopeThemeTest, ShippedFilesReadCompleteAndWriteBackUnchanged)
{
    for (const QString &identifier : {kNormalTheme, kInvertedTheme}) {
        SCOPED_TRACE(identifier.toStdString());
        const QVariant file = shippedFile(identifier);
        const auto theme = readTheme(file);
        ASSERT_TRUE(theme);
        EXPECT_EQ(theme->identifier(), identifier);
        for (const auto &group : {theme->textViewLineGroupsTheme, theme->lineNumbersLineGroupsTheme}) {
            ASSERT_TRUE(group);
            EXPECT_TRUE(group->conflictTheme && group->conflictSelectionTheme);
        }
        EXPECT_TRUE(theme->blocksSeparatorTheme && theme->scrollerTheme && theme->placeholderTheme
                    && theme->connectionsViewTheme);
        // The shadow is stored as a variant, and value() would hand back a default-made PLShadow
        // if it held another type, so the check looks at the colour inside.
        EXPECT_TRUE(theme->blocksSeparatorTheme->innerShadow.value<PLShadow>().shadowColor.isValid());

        PLError error;
        // Parsed lists are compared, not bytes, so key order and white space in the file do not
        // count. The call to written also fills error, which is why error is looked at only
        // afterwards.
        const QStringList changed = differences(written(theme, &error), file);
        EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    }
    // White on black has a dark text background.
    EXPECT_LT(readTheme(shippedFile(kInvertedTheme))->textViewTheme->backgroundColor.lightnessF(), 0.3);
    EXPECT_GT(readTheme(shippedFile(kNormalTheme))->textViewTheme->backgroundColor.lightnessF(), 0.9);
}

TEST(TSTextScopeThemeTest, UnknownKeysAreIgnoredAndUnknownClassesAreAbsent)
{
    const QVariant file = wrapped(
        "TSTextScopeTheme",
        {
            {"identifier", "x"},
            {"favouriteFood", "soup"},
            {"equalityTextColor", "hsba(0, 0, 50)"},
            {"lineNumbersBorderColor", "not a colour"},
            {"scrollerTheme", wrapped("TSMysteryTheme", {{"dotColor", "hsba(0, 0, 0)"}})},
            {"textViewTheme", wrapped("TSTextViewTheme", {{"textColor", "(255, 0, 0)"}, {"unknown", 3}})},
            // A class the key does not hold leaves the component absent.
            {"connectionsViewTheme", wrapped("TSTextViewTheme", {})},
            {"textViewLineGroupsTheme",
             wrapped("TSTextLayoutMarkerThemeGroup",
                     {
                         {"changeTheme",
                          wrapped("TSTextLayoutMarkerLineNumbersTheme", {{"identifierTextColor", "(1, 2, 3)"}})},
                     })},
            {"blocksSeparatorTheme", wrapped("TSBlocksSeparatorTheme", {{"hasBorder", wrapped("TSMysteryTheme", {})}})},
        });
    const auto theme = readTheme(file);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->identifier(), "x");
    EXPECT_TRUE(theme->displayName().isNull());
    // The input names no alpha and comes back with 100, so a colour of three numbers is read as
    // opaque.
    EXPECT_EQ(hsba(theme->equalityTextColor), "hsba(0, 0, 50, 100)");
    // A string that is no colour leaves an invalid QColor and does not cost the rest of the theme.
    EXPECT_FALSE(theme->lineNumbersBorderColor.isValid());
    EXPECT_FALSE(theme->scrollerTheme);
    EXPECT_FALSE(theme->connectionsViewTheme);
    EXPECT_EQ(theme->textViewTheme->textColor, QColor(255, 0, 0));
    // The class named in the file decides what is created, not the key: a line numbers theme is
    // accepted under changeTheme, and the cast shows that it kept its own class and its colour.
    const auto *member
        = dynamic_cast<const TSTextLayoutMarkerLineNumbersTheme *>(theme->textViewLineGroupsTheme->changeTheme.get());
    ASSERT_TRUE(member);
    EXPECT_EQ(member->identifierTextColor, QColor(1, 2, 3));
    // An object of an unknown class stands where a boolean belongs, and the flag keeps the value
    // false.
    EXPECT_FALSE(theme->blocksSeparatorTheme->hasBorder);

    EXPECT_FALSE(read(wrapped("TSMysteryTheme", {{"identifier", "x"}})));
    EXPECT_EQ(read(QStringLiteral("plain")), nullptr);
}

TEST(TSTextScopeThemeTest, MalformedValuesAreErrorsNotAborts)
{
    struct Row
    {
        const char *name;
        QVariant file;
        QString domain;
        // Only the beginning of the message is compared, since a description of the offending
        // value can follow it.
        const char *message;
    };
    const QString archive = _TSPropertyListSerializer::ErrorDomain;
    const Row rows[] = {
        {"an array value", wrapped("TSTextScopeTheme", {{"identifier", QVariantList{1, 2}}}), archive,
         "Unable to unarchive a plist representation:"},
        {"an edge of the wrong case",
         wrapped("TSTextScopeTheme",
                 {{"lineNumbersViewTheme",
                   wrapped("TSLineNumbersViewTheme", {{"selectedLayoutMarkerHighlightStrokeEdge", "MinY"}})}}),
         QStringLiteral("NSInvalidArgumentException"), "Unknown rect squareComponent: MinY"},
        {"properties that are no dictionary",
         QVariantMap{{"TSPlistClassName", "TSTextScopeTheme"}, {"TSPlistProperties", 4}}, archive,
         "Unable to unarchive a plist representation:4"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PLError error;
        // One bad value loses the whole theme, even when it sits inside a component, as the edge
        // in the second row does. This is the counterpart to the unknown keys and classes above,
        // which are passed over.
        EXPECT_FALSE(read(row.file, &error));
        EXPECT_EQ(error.domain(), row.domain);
        EXPECT_TRUE(error.localizedDescription().startsWith(QString::fromLatin1(row.message)))
            << error.localizedDescription().toStdString();
    }
}

TEST(TSTextScopeThemeTest, WritingAThemeWithoutAComponentFails)
{
    // A deep copy, because the components are shared pointers: resetting or changing them on the
    // default theme itself would reach every later user of it.
    const auto theme = std::static_pointer_cast<TSTextScopeTheme>(TSTextScopeTheme::defaultTheme()->deepCopy());
    theme->scrollerTheme.reset();
    PLError error;
    EXPECT_FALSE(theme->propertyListRepresentation(&error));
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("Unable to create a property representation of (null) of class TSTextScopeTheme"));

    // An edge outside 0 to 3 cannot be written either.
    theme->scrollerTheme = std::make_shared<TSTextScopeScrollerTheme>();
    // The scroller theme has been put back just before, so the edge is the only thing left that
    // can make the writing fail.
    theme->lineNumbersViewTheme->selectedLayoutMarkerHighlightStrokeEdge = 7;
    EXPECT_FALSE(theme->propertyListRepresentation(&error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unknown rect squareComponent: 7"));
}

TEST(TSTextScopeThemeTest, EqualityIsByIdentifier)
{
    auto a = std::make_shared<TSTextScopeTheme>();
    auto b = std::make_shared<TSTextScopeTheme>();
    EXPECT_FALSE(a->isEqual(*b)); // no identifier equals nothing
    a->setIdentifier("same");
    b->setIdentifier("same");
    // The two themes now differ in a colour and still count as equal, since nothing but the
    // identifier is compared.
    b->equalityTextColor = Qt::red;
    EXPECT_TRUE(a->isEqual(*b));
    TSTextViewTheme other;
    EXPECT_FALSE(a->isEqual(other));
}

TEST(TSTextScopeThemeTest, RecolouringSkipsAbsentComponents)
{
    // The last colour is the one that the three views checked below must take over as their
    // background.
    const TSLSyntaxHighlighterTheme highlighter({}, "Night", QFont(), QColor(10, 20, 30));
    // The fallback theme can be had without a load operation, hence the null pointer. It has no
    // scroller and no blocks separator theme, so recolouring has to step over null components.
    const auto theme
        = std::static_pointer_cast<TSTextScopeTheme>(_TSTextScopeThemeUnarchiveOperation(nullptr).fallbackTheme());
    theme->updateThemeColorsForSyntaxHighlighterTheme(highlighter);
    EXPECT_EQ(theme->textViewTheme->backgroundColor, QColor(10, 20, 30));
    EXPECT_EQ(theme->textViewTheme->textColor, highlighter.textColor());
    EXPECT_EQ(theme->lineNumbersViewTheme->backgroundColor, QColor(10, 20, 30));
    EXPECT_EQ(theme->connectionsViewTheme->backgroundColor, QColor(10, 20, 30));
    EXPECT_FALSE(theme->scrollerTheme);
    EXPECT_FALSE(theme->blocksSeparatorTheme);
}

TEST(TSTextScopeThemeTest, TheBuiltInTheme)
{
    const _TSTextScopeThemeUnarchiveOperation operation(nullptr);
    const auto theme = std::static_pointer_cast<TSTextScopeTheme>(operation.fallbackTheme());
    EXPECT_EQ(theme->identifier(), kNormalTheme);
    EXPECT_EQ(theme->displayName(), QStringLiteral("Vizi (Subtle)"));
    // Equality goes by identifier, so this says nothing about the colours; those are compared one
    // by one below.
    EXPECT_TRUE(theme->isEqual(*operation.fallbackTheme()));
    EXPECT_FALSE(theme->blocksSeparatorTheme || theme->scrollerTheme || theme->placeholderTheme);

    // Takes white and alpha from 0 to 1. The casts are there because fromRgbF takes floats in Qt
    // 6.
    const auto grey = [](double white, double alpha) {
        return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
    };
    // The casts to references throw std::bad_cast when a group holds a theme of another class, so
    // a wrong class fails the test instead of reading through a null pointer.
    const std::pair<QColor, QColor> colours[] = {
        {theme->textViewTheme->backgroundColor, Qt::white},
        {theme->lineNumbersBorderColor, grey(0, 0.15)},
        {theme->equalityTextColor, grey(0.55, 1)},
        {theme->lineNumbersViewTheme->ABIdentifierTextColor, grey(0, 0.2)},
        {theme->lineNumbersViewTheme->lineNumberTextColor, grey(0, 0.55)},
        {theme->lineNumbersViewTheme->selectedLineNumberTextColor, Qt::white},
        {theme->lineNumbersViewTheme->selectedHighlightedLineNumberTextColor, grey(0, 0.9)},
        {theme->textViewLineGroupsTheme->deleteTheme->backgroundColor, QColor(255, 237, 237)},
        {theme->textViewLineGroupsTheme->insertSelectionTheme->borderColor, QColor(103, 189, 100)},
        {theme->textViewLineGroupsTheme->changeSelectionTheme->textColor, Qt::black},
        {dynamic_cast<TSTextLayoutMarkerChangeTheme &>(*theme->textViewLineGroupsTheme->changeTheme)
             .characterHighlightBackgroundColor,
         QColor(199, 168, 255)},
        {dynamic_cast<TSTextLayoutMarkerChangeTheme &>(*theme->textViewLineGroupsTheme->changeSelectionTheme)
             .alternateBackgroundColor,
         QColor(233, 225, 250)},
        {theme->lineNumbersLineGroupsTheme->changeSelectionTheme->borderColor, QColor(89, 75, 150)},
        {dynamic_cast<TSTextLayoutMarkerLineNumbersTheme &>(*theme->lineNumbersLineGroupsTheme->insertTheme)
             .identifierTextColor,
         grey(2.0 / 3.0, 1)},
    };
    for (const auto &[actual, expected] : colours)
        EXPECT_EQ(actual, expected) << hsba(actual).toStdString();
    EXPECT_FALSE(theme->lineNumbersViewTheme->selectedLayoutMarkerHighlightStrokeColor.isValid());
    EXPECT_EQ(theme->lineNumbersViewTheme->selectedLayoutMarkerHighlightStrokeEdge, 0u);
    // The shipped files do have conflict themes, so code that draws conflicts must cope with their
    // absence when it runs on the built-in theme.
    for (const auto &group : {theme->textViewLineGroupsTheme, theme->lineNumbersLineGroupsTheme})
        EXPECT_FALSE(group->conflictTheme || group->conflictSelectionTheme);
}

TEST(TSTextScopeThemeTest, TheApplicationResourcesHoldBothThemesOnce)
{
    // The second operation takes its input from the first, so the first is started before it.
    // Nothing waits between start and result: both operations must be done when start returns.
    auto loading = std::make_shared<_TSScopePlistLoadOperation>();
    loading->setPropertyListFileExtensions({QStringLiteral("textscopetheme")});
    loading->start();
    _TSTextScopeThemeUnarchiveOperation unarchive(loading);
    unarchive.start();
    QStringList identifiers;
    for (const auto &theme : unarchive.result())
        identifiers.append(theme->identifier());
    // Sorting makes the check independent of the order of loading; the normal identifier is a
    // prefix of the inverted one and so comes first. A theme loaded twice would show as a third
    // entry.
    identifiers.sort();
    EXPECT_EQ(identifiers, (QStringList{kNormalTheme, kInvertedTheme}));
}

} // namespace
