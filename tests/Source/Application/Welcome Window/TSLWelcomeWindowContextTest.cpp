/*
 * Checks how the welcome window's context remembers the selected page and decides whether opening
 * a document closes the window. Both depend on state shared by the whole process: the user
 * defaults, a static inversion flag and a replaceable query for the keyboard modifiers. SetUp
 * therefore puts all three into a known state before each test. Several tests are tables whose
 * rows hold the inputs and the expected result, with SCOPED_TRACE naming the row that failed.
 */
#include "TSLWelcomeWindowContext.h"

#include "PLUserDefaults.h"
#include "TSLPreferenceKeys.h"
#include "TSLWelcomeIdentifiers.h"

#include <gtest/gtest.h>

namespace ids = TSLWelcomeIdentifiers;

class TSLWelcomeWindowContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removing the stored values leaves only registered defaults, if there are some, so
        // neither an earlier test nor an earlier run can decide a result.
        defaults().removeObjectForKey(TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
        defaults().removeObjectForKey(TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey);
        defaults().removeObjectForKey(KeepWelcomeWindowOpenKey);
        TSLWelcomeWindowContext::setInvertClosingBehavior(false);
        holdAlt(false);
    }
    // The modifier query is static and outlives the fixture, so a held Alt would otherwise carry
    // over into later tests.
    void TearDown() override { holdAlt(false); }

    static PLUserDefaults &defaults() { return PLUserDefaults::standardUserDefaults(); }
    static void holdAlt(bool held)
    {
        // Captured by value because the lambda is called long after this function has returned.
        TSLWelcomeWindowContext::setModifierQuery([held] { return held ? Qt::AltModifier : Qt::NoModifier; });
    }
    static QString stored(const QString &key) { return defaults().stringForKey(key); }
};

TEST_F(TSLWelcomeWindowContextTest, NothingStoredReadsAsRecents)
{
    EXPECT_EQ(TSLWelcomeWindowContext::preferredSelectionIdentifier(), ids::Recents);
    EXPECT_EQ(TSLWelcomeWindowContext::lastSelectedDocumentCreationIdentifier(), ids::Recents);
}

TEST_F(TSLWelcomeWindowContextTest, WhatASelectionStoresPerIdentifierAndInitialWelcome)
{
    // A marker that is no page identifier. Finding it afterwards proves that nothing was written,
    // which an empty key could not tell from a removed value.
    const QString untouched = QStringLiteral("untouched");
    // The two keys follow separate rules. The selection is stored unless this is the initial
    // welcome; the creation page is stored in both cases, but only for Recents, Favorites and
    // Repositories. SoftwareUpdate stores neither. For example, Favorites on an initial welcome
    // leaves the selection at "untouched" and sets the creation page to Favorites.
    const struct
    {
        QString identifier;
        bool initialWelcome;
        bool storesSelection;
        bool storesCreationPage;
    } rows[] = {
        {ids::Recents, false, true, true},         {ids::Recents, true, false, true},
        {ids::Favorites, false, true, true},       {ids::Favorites, true, false, true},
        {ids::Repositories, false, true, true},    {ids::Repositories, true, false, true},
        {ids::GettingStarted, false, true, false}, {ids::GettingStarted, true, false, false},
        {ids::Integration, false, true, false},    {ids::Integration, true, false, false},
        {ids::Blog, false, true, false},           {ids::SoftwareUpdate, false, false, false},
        {ids::SoftwareUpdate, true, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(qPrintable(row.identifier + (row.initialWelcome ? " initial" : "")));
        defaults().setObject(untouched, TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
        defaults().setObject(untouched, TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey);
        TSLWelcomeWindowContext context;
        // Must come before the selection, because the identifier is stored at the moment it is
        // set.
        context.setInitialWelcome(row.initialWelcome);
        context.setSelectedIdentifier(row.identifier);
        EXPECT_EQ(stored(TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey),
                  row.storesSelection ? row.identifier : untouched);
        EXPECT_EQ(stored(TSLWelcomeWindowContext::WelcomeWindowLastSelectedFileCreationEntryKey),
                  row.storesCreationPage ? row.identifier : untouched);
    }
}

TEST_F(TSLWelcomeWindowContextTest, SettingTheSameIdentifierAgainStoresItAgain)
{
    TSLWelcomeWindowContext context;
    context.setSelectedIdentifier(ids::Integration);
    // Changes the stored value behind the context's back. If the second call returned early
    // because the identifier is unchanged, Blog would remain.
    defaults().setObject(ids::Blog, TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey);
    context.setSelectedIdentifier(ids::Integration);
    EXPECT_EQ(stored(TSLWelcomeWindowContext::WelcomeWindowSelectedEntryKey), ids::Integration);
}

TEST_F(TSLWelcomeWindowContextTest, ClosingBehaviourBySettingAltAndFlag)
{
    // The setting gives the normal answer, and Alt or the flag turns it round. The two don't
    // cancel each other: with both present and keep open off, the window stays open just as with
    // one of them.
    const struct
    {
        const char *name;
        bool keepOpen;
        bool alt;
        bool flag;
        bool closes;
    } rows[] = {
        {"default", false, false, false, true},       {"Alt", false, true, false, false},
        {"flag", false, false, true, false},          {"Alt and flag", false, true, true, false},
        {"keep open", true, false, false, false},     {"keep open, Alt", true, true, false, true},
        {"keep open, flag", true, false, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        defaults().setObject(row.keepOpen, KeepWelcomeWindowOpenKey);
        holdAlt(row.alt);
        TSLWelcomeWindowContext::setInvertClosingBehavior(row.flag);
        TSLWelcomeWindowContext context;
        EXPECT_EQ(context.closeWindowOnDocumentOpen(), row.closes);
        // The getter reports Alt as well as the flag. After closeWindowOnDocumentOpen() has used
        // up the flag, only Alt is left, so in the "Alt and flag" row it is still true.
        EXPECT_EQ(TSLWelcomeWindowContext::invertClosingBehavior(), row.alt) << "the read consumed the flag";
    }
}

TEST_F(TSLWelcomeWindowContextTest, TheInversionIsUsedOnce)
{
    TSLWelcomeWindowContext context;
    // Needs the context above to exist, since the notification has no effect without one. The
    // first read is inverted and clears the flag; the second gives the normal answer, closing.
    TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(true);
    EXPECT_FALSE(context.closeWindowOnDocumentOpen());
    EXPECT_TRUE(context.closeWindowOnDocumentOpen());
}

TEST_F(TSLWelcomeWindowContextTest, NotificationObjectsSetOrClearTheFlag)
{
    // Numbers count by value, so 0 and 0.0 clear the flag and 2 sets it. Strings set it whatever
    // they say, even "no", and so does a notification without an object.
    const struct
    {
        const char *name;
        QVariant object;
        bool flag;
    } rows[] = {
        {"number yes", QVariant(true), true},        {"number no", QVariant(false), false},
        {"integer 0", QVariant(0), false},           {"integer 2", QVariant(2), true},
        {"double 0", QVariant(0.0), false},          {"string", QVariant(QStringLiteral("no")), true},
        {"empty string", QVariant(QString()), true}, {"no object", QVariant(), true},
    };
    TSLWelcomeWindowContext context;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts from the opposite value, so a row passes only if the notification really changed
        // the flag. Alt is not held here, so the getter shows the flag alone.
        TSLWelcomeWindowContext::setInvertClosingBehavior(!row.flag);
        TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(row.object);
        EXPECT_EQ(TSLWelcomeWindowContext::invertClosingBehavior(), row.flag);
    }
}

TEST_F(TSLWelcomeWindowContextTest, WithoutAContextTheNotificationChangesNothing)
{
    // No context is alive in this test, so nothing acts on the notification and the flag keeps the
    // false that SetUp gave it.
    TSLWelcomeWindowContext::postInvertClosingBehaviorNotification(true);
    EXPECT_FALSE(TSLWelcomeWindowContext::invertClosingBehavior());
}

TEST_F(TSLWelcomeWindowContextTest, TheMenuTextNamesTheOtherBehaviour)
{
    // The text offers the opposite of the current setting: with keep open off the window would
    // close, so the menu offers to keep it open, and the other way round.
    EXPECT_EQ(TSLWelcomeWindowContext::invertClosingBehaviorString(), QStringLiteral("and keep this window open"));
    defaults().setObject(true, KeepWelcomeWindowOpenKey);
    EXPECT_EQ(TSLWelcomeWindowContext::invertClosingBehaviorString(), QStringLiteral("and close this window"));
}

TEST_F(TSLWelcomeWindowContextTest, KeepWelcomeWindowOpenIsRegisteredOff)
{
    TSLWelcomeWindowContext::initialize();
    // Looks in the registered defaults and not at the value read, because a key that was never
    // registered could also read as off. The next check then shows that off means closing.
    EXPECT_TRUE(defaults().registeredDefaults().contains(KeepWelcomeWindowOpenKey));
    EXPECT_TRUE(TSLWelcomeWindowContext::defaultClosingBehavior());
}
