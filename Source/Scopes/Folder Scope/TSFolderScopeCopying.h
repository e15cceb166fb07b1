#pragma once

#include "PLError.h"
#include "TSFolderMergeChoice.h"
#include "TSFolderScopeDataController.h"
#include "TSScopeCloseError.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TSFolderScopeStagingProgressViewController;
class TSFolderScopeViewController;

// The staged copies of one folder comparison as its scope carries them out:
// the confirmation sheet before, the progress panel over the outlines and
// the bottom toolbar's commit control during, the alert of a failed copy
// after, and the guards that hold back staging into an application bundle,
// closing the comparison and quitting while a copy runs. Owned by the folder
// scope view controller; main thread only.
class TSFolderScopeCopying : public QObject
{
    Q_OBJECT

public:
    static inline const QString WarnOnAppPackagesKey = QStringLiteral("TSFolderScopeWarnOnAppPackages");
    static inline const QString ConfirmationSheetWindowName
        = QStringLiteral("TSFolderScopeStagingConfirmationSheetWindow");
    static constexpr int DismissBackupMilliseconds = 2000;

    struct CommitState
    {
        bool cancelling = false;
        bool copying = false;
        quint64 stagedCount = 0;
        bool confirmation = true;
        // Who made each side when it is a snapshot, which takes no copies.
        QString snapshotMakerA = {};
        QString snapshotMakerB = {};
    };
    static QString commitLabelTitle(const CommitState &state);
    static QString commitControlTitle(const CommitState &state);
    static bool commitControlActive(const CommitState &state);
    static bool commitControlEnabled(const CommitState &state);
    struct MenuItemState
    {
        QString title;
        QKeySequence keyEquivalent;
        bool enabled = false;
        bool operator==(const MenuItemState &) const = default;
    };
    static MenuItemState startStopCopyingItem(const CommitState &state);
    // "Analyzing" … "Copying"; empty above 6.
    static QString stringForMergeStage(qint64 stage);
    // The error shown for a failed copy (codes 3 and 5 name the item and both places).
    static PLError presentableCopyError(const PLError &error);

    explicit TSFolderScopeCopying(TSFolderScopeViewController &scope);

    CommitState commitState() const;
    bool isCancelingCommit() const { return m_cancelingCommit; }
    TSFolderScopeStagingProgressViewController *stagingProgressViewController() const
    {
        return m_stagingProgressViewController;
    }
    // Starts the staged copies (after the sheet unless the confirmation is off
    // or Alt is held), or cancels the running one. The handler hears whether
    // the copies were all made: NO after an error, a cancel or a declined sheet.
    void confirmAndCommitFolderDiff(std::function<void(bool)> completionHandler);
    // What shows the staged copies before copying (the confirmation sheet unless replaced); it reports true to go on.
    using ConfirmationPresenter = std::function<void(std::function<void(bool)> answer)>;
    void setConfirmationPresenter(ConfirmationPresenter presenter) { m_confirmationPresenter = std::move(presenter); }
    // The bottom toolbar's commit control and label follow the commit state.
    void updateToolbarCommitStagedChoicesControl();
    // After a copy, the first reload takes the progress panel away instead of reloading; true when it did.
    bool dismissStagingProgressOnReload();
    // Staging into an application bundle asks first (once, unless turned off): false while it asks.
    bool shouldStageMergesForRowItems(const TSFolderScopeRowData::Rows &rows, TSFolderMergeChoice choice);
    // A running copy refuses the close, offering to stop it; its end resolves the refusal.
    bool canCloseWithError(TSScopeCloseError *error);
    // Asked before the application quits: false keeps it running. "Quit" cancels
    // every running copy and waits until each has rolled its item back.
    static bool applicationShouldTerminate();

signals:
    // The commit control's titles, activity or enabling may have changed (commitState()).
    void commitStagedChoicesStateChanged();

private:
    // The confirmation sheet over the staged copies, window-modal on the scope's window.
    void presentConfirmationSheet(std::function<void(bool)> answer);
    void startCommit(std::function<void(bool)> completionHandler);
    void finishCommit(bool copiedEverything, const std::function<void(bool)> &completionHandler);
    void presentCommitError(const PLError &error, std::function<void()> completion);
    void presentStagingProgressViewController();
    void dismissStagingProgressViewController();
    void setShouldDismissOnReload(bool dismiss);

    TSFolderScopeViewController &m_scope;
    ConfirmationPresenter m_confirmationPresenter;
    QPointer<TSFolderScopeStagingProgressViewController> m_stagingProgressViewController;
    bool m_cancelingCommit = false;
    bool m_shownAppPackageAlert = false;
    bool m_shouldDismissOnReload = false;
    // The close refusal handed out last; the finishing work of the copy resolves it.
    bool m_closeRefused = false;
};
