#pragma once

// A folder comparison opened through the application in its shipped window,
// on two folders kept outside the temporary folders (those compare as
// snapshots): the fixture of the folder window tests.

#include "ApplicationShellTestSupport.h"

#include "PLUserDefaults.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeViewController.h"
#include "TSFolderStagingGutterTableCellView.h"
#include "TSFolderViewController.h"
#include "TSLFolderGutterDirectionControl.h"
#include "TSLSettingsController.h"
#include "TSLSettingsWindow.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The first visible top-level widget of the type, or null.
template <class Widget> Widget *shownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

inline QPushButton *buttonTitled(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

class FolderComparisonScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixtures.isValid());
        PLUserDefaults::standardUserDefaults().setObject(false, TSApplicationController::TSApplicationFirstLaunchKey);
        PLUserDefaults::standardUserDefaults().setObject(2, TSFolderUpdateNote::UpdateNoteKey);
        for (const char *side : {"A", "B"})
            QDir(fixtures.path()).mkpath(QLatin1String(side));
        write("A/changed.txt", "new, longer text\n");
        write("B/changed.txt", "old text\n");
        write("A/only-a.txt", "only on A\n");
        write("B/only-b.txt", "only on B\n");
        write("A/same.txt", "the same on both sides\n");
        write("B/same.txt", "the same on both sides\n");
    }
    void TearDown() override
    {
        if (TSLSettingsWindow *settings = TSLSettingsController::sharedController().settingsWindow())
            settings->close();
        closeAllDocuments();
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSFolderScopeViewController::ShowCopyConfirmationKey);
        for (const char *key : {"FolderScopeIgnorePatterns", "TSFileSystemItemRepScanIgnoredFileNamesKey"})
            PLUserDefaults::standardUserDefaults().removeObjectForKey(QLatin1String(key));
    }

    void write(const char *relative, const QByteArray &content)
    {
        QFile file(QDir(fixtures.path()).filePath(QLatin1String(relative)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray native(const char *relative) const
    {
        return QFile::encodeName(QDir(fixtures.path()).filePath(QLatin1String(relative)));
    }

    // Opens A and B and waits until both sides are compared.
    TSFolderScopeViewController *open()
    {
        return open(QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("A"))),
                    QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("B"))));
    }
    TSFolderScopeViewController *open(const QUrl &a, const QUrl &b)
    {
        // As the command line hands them over: A stays on the left. Opened as an
        // open event they would be ordered by modification date, and a fixture
        // that adds to A after writing B makes that order depend on the clock's tick.
        delegate.openURLs({a, b}, TSApplicationController::FileOrder::AsGiven);
        TSFolderScopeViewController *scope = nullptr;
        spinUntil(
            [&] {
                for (TSDocument *document : TSDocumentController::sharedDocumentController().documents()) {
                    TSDocumentViewController *content = document->windows().documentViewController();
                    scope = content ? dynamic_cast<TSFolderScopeViewController *>(content->activeScopeViewController())
                                    : nullptr;
                    if (scope && scope->dataController().hasDiffs() && scope->dataController().finalizedContents()
                        && scope->dataController().rootRowCount() > 0
                        && !scope->dataController().numberOfContentCreationOperations())
                        return true;
                }
                return false;
            },
            15000);
        if (scope) {
            window = scope->view()->window();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            scope->detailViewController()->reloadDataNow();
            spinFor(100);
        }
        return scope;
    }

    QStringList shownNames(TSFolderScopeViewController *scope)
    {
        QStringList names;
        TSFolderOutlineView *outline = scope->detailViewController()->viewControllerA()->outlineView();
        for (const QModelIndex &index : outline->visibleRows())
            names << scope->detailViewController()->outlineModel().rowItem(index)->fileName();
        return names;
    }

    // The names the comparison's rows hold, whatever the outline has drawn yet.
    static QStringList comparedNames(TSFolderScopeViewController *scope)
    {
        QStringList names;
        for (const auto &row : scope->dataController().contents().value_or(TSFolderScopeRowData::Rows()))
            names << row->fileName();
        names.sort();
        return names;
    }

    TSLFolderGutterDirectionControl *control(TSFolderScopeViewController *scope, const QString &name)
    {
        const auto rows = scope->dataController().contents().value_or(TSFolderScopeRowData::Rows());
        for (const auto &row : rows) {
            if (row->fileName() != name)
                continue;
            auto *cell = scope->detailViewController()->stagingGutterViewController()->cellForRowItem(row.get());
            return cell ? cell->directionControl() : nullptr;
        }
        return nullptr;
    }

    // Fixture folders outside the temporary locations, next to the test program where possible.
    // Fixture folders under /tmp, where users keep scratch folders: compared and copied in place.
    QTemporaryDir fixtures{QStringLiteral("/tmp/folder-screen-XXXXXX")};
    RecordingApplicationController delegate;
    QWidget *window = nullptr;
};
