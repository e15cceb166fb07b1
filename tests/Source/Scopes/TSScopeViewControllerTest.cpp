#include "../Document/DocumentTestSupport.h"

#include "PLUserDefaults.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

TEST(ScopeViewControllerTest, NamesTheScopeByItsIdentifier)
{
    const std::pair<QString, QString> rows[] = {
        {TSScopeViewControlling::TSTextScopeIdentifier, QStringLiteral("Text")},
        {TSScopeViewControlling::TSImageScopeIdentifier, QStringLiteral("Image")},
        {TSScopeViewControlling::TSFileSystemItemScopeIdentifier, QStringLiteral("Folder")},
        {QStringLiteral("app.tessellarium.Other"), QStringLiteral("Unknown")},
        {QString(), QStringLiteral("Unknown")},
    };
    for (const auto &[identifier, name] : rows) {
        SCOPED_TRACE(identifier.toStdString());
        std::unique_ptr<TestScope> scope(TSScopeViewController::newViewControllerWithScopeIdentifier<TestScope>(identifier));
        EXPECT_EQ(scope->scopeName(), name);
        EXPECT_TRUE(scope->isRoot());
    }
}

TEST(ScopeViewControllerTest, ReaderViewToggleStoresAndAnnounces)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(TSScopeViewController::TSReaderViewUserDefaultsKey);
    TestScope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    int announced = 0;
    QObject::connect(&scope, &TSScopeViewController::readerModeDidChange, [&] { ++announced; });
    scope.toggleReaderViewAction(nullptr);
    EXPECT_TRUE(defaults.boolForKey(TSScopeViewController::TSReaderViewUserDefaultsKey));
    EXPECT_EQ(announced, 1);
    scope.toggleReaderViewAction(nullptr);
    EXPECT_FALSE(defaults.boolForKey(TSScopeViewController::TSReaderViewUserDefaultsKey));
    EXPECT_EQ(announced, 2);
}

TEST(ScopeViewControllerTest, NavigationItemsOutsideAChangeset)
{
    PLUserDefaults::standardUserDefaults().setObject(true, TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
    TestScope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    QAction wrapAround;
    wrapAround.setProperty(TSMainWindowController::ActionPropertyName, QByteArrayLiteral("navigateToggleWrapAroundAction"));
    EXPECT_TRUE(scope.validateMenuItem(&wrapAround));
    EXPECT_EQ(wrapAround.text(), TSScopeViewController::WrapAroundTitle);
    EXPECT_TRUE(wrapAround.isChecked());
    QAction crossFile;
    crossFile.setProperty(TSMainWindowController::ActionPropertyName, QByteArrayLiteral("navigateToggleCrossFileNavigationAction"));
    EXPECT_FALSE(scope.validateMenuItem(&crossFile));
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
}

} // namespace
