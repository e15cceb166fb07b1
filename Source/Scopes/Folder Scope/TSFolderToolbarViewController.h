#pragma once

#include "TSToolbarDelegate.h"
#include "TSToolbarViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;
class QMenu;
class QProgressBar;
class QWidget;
class TSFolderToolbarCopyControl;
class TSToolbarItem;
class TSToolbarSegmentedControl;
class TSToolbarSegmentedControlSegment;

// The bottom toolbar of a folder comparison: the Collapse/Expand button and
// the status area (spinner, status text, progress bar) on the leading side,
// the merge-choice control in the centre (copy menus, copy A to B or B to A,
// clone with Alt, reset), and the copy item on the trailing side: a label
// that counts the staged items and the copy button. The folder scope creates
// it, is the target of the merge-choice control and of the copy button, and
// feeds the status area and the copy item. Main thread only.
class TSFolderToolbarViewController : public TSToolbarViewController, public TSToolbarDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 toolbarSelection READ toolbarSelection NOTIFY toolbarSelectionChanged)

public:
    // Segment tags of the merge-choice control, indexes 0 to 4.
    enum MergeSegmentTag : int {
        LeftMenuTag = 1000,
        CopyAToBTag = 1001,
        ResetTag = 1006,
        CopyBToATag = 1003,
        RightMenuTag = 1004
    };
    static constexpr int ItemSpacing = 8;
    static constexpr int CopyButtonMinWidth = 76;
    static constexpr int ProgressBarWidth = 128;
    // The status area changes at most once in this time, showing the latest request.
    static constexpr int VisibilityDelayMilliseconds = 300;
    // A status shown longer than this gains its percentage.
    static constexpr double PercentageAfterSeconds = 5;
    static inline const QByteArray CopyAction = "copyFolderScopeFiles";

    explicit TSFolderToolbarViewController(QObject *parent = nullptr);
    ~TSFolderToolbarViewController() override;

    // Read when the view loads, as the target of the merge-choice control.
    QObject *scope() const { return m_scope; }
    void setScope(QObject *scope) { m_scope = scope; }
    qint64 toolbarSelection() const { return m_toolbarSelection; }

    TSToolbarSegmentedControl *mergeSegmentedControl();
    TSFolderToolbarCopyControl *commitStagedChoicesControl();
    QLabel *commitStagedChoicesLabel();
    QLabel *statusLabel();
    QProgressBar *statusProgressBar();
    QProgressBar *statusProgressSpinner();

    // The status text for a status and value: its percentage only when asked to show it.
    static QString statusText(const QString &status, double value, bool showPercentage);
    static QString statusToolTip(const QString &status, double value);
    // The overflow menu's copy entry: the button's title with the label, or the label alone.
    static QString overflowCopyTitle(const QString &controlTitle, const QString &labelTitle, bool controlEnabled);

    // What the scope feeds. The last two values (each side's progress) are not shown.
    void setProgress(const QString &status, double normalizedValue, double progressA, double progressB);
    // The same at a given time (seconds on a steady clock).
    void setProgressAt(const QString &status, double normalizedValue, double now);
    double progress() const { return m_progress; }
    bool showsPercentage() const { return m_showPercentage; }
    // The text the next visibility change writes into the status label.
    const QString &progressString() const { return m_progressString; }
    bool hasPendingVisibilityChange() const { return m_visibilityTimer.isActive(); }
    void setCommitStagedChoicesControlTitle(const QString &title);
    void setCommitStagedChoicesControlEnabled(bool enabled);
    void setCommitStagedChoicesControlTarget(QObject *target);
    void setCommitStagedChoicesLabelTitle(const QString &title);
    void setCommitStagedChoicesActive(bool active);
    // Pop the copy menus up under the sender (a segment or the control).
    void showLeftMenu(QWidget *sender);
    void showRightMenu(QWidget *sender);
    QMenu *mergeChoiceLeftDropDownMenu() const;
    QMenu *mergeChoiceRightDropDownMenu() const;
    // Fills the menu with the Collapse/Expand items.
    static void addFolderToolbarMenuItems(QMenu *menu, QWidget *chainStart);

    // The Collapse/Expand button's action: pops its menu up.
    Q_INVOKABLE void folderToolbarMenuAction(QObject *sender);

    // TSToolbarDelegate
    std::optional<QList<QWidget *>> leadingItemsForToolbar(TSToolbarView *) override;
    std::optional<QList<QWidget *>> centerItemsForToolbar(TSToolbarView *) override;
    std::optional<QList<QWidget *>> trailingItemsForToolbar(TSToolbarView *) override;
    void toolbarWillPopupOverflowMenu(TSToolbarView *, QMenu *menu) override;

signals:
    void toolbarSelectionChanged(qint64 selection);

protected:
    void viewDidLoad() override;

private:
    void buildMergeSegmentedControl();
    void buildCommitStagedChoicesToolbarItem();
    void buildStatusProgressItem();
    void buildLeftSegmentedControl();
    void refillMergeChoiceMenu(QMenu *menu, bool left, QWidget *chainStart);
    void popUpMergeChoiceMenu(QMenu *menu, bool left, QWidget *sender);
    void scheduleVisibilityChange(const QList<QWidget *> &toBeHidden, const QList<QWidget *> &toBeShown, double now);
    void applyVisibilityChange();

    QPointer<QObject> m_scope;
    QPointer<QObject> m_commitTarget;
    qint64 m_toolbarSelection = 0;
    QPointer<TSToolbarSegmentedControl> m_mergeSegmentedControl;
    QPointer<TSToolbarSegmentedControl> m_leftSegmentedControl;
    QPointer<QMenu> m_mergeChoiceLeftDropDownMenu;
    QPointer<QMenu> m_mergeChoiceRightDropDownMenu;
    QPointer<TSToolbarItem> m_commitStagedChoicesToolbarItem;
    QPointer<TSFolderToolbarCopyControl> m_commitStagedChoicesControl;
    QPointer<QLabel> m_commitStagedChoicesLabel;
    QPointer<TSToolbarItem> m_statusProgressItem;
    QPointer<QProgressBar> m_statusProgressSpinner;
    QPointer<QProgressBar> m_statusProgressBar;
    QPointer<QLabel> m_statusLabel;
    QString m_lastStatus;
    double m_lastStatusUpdate = 0;
    bool m_showPercentage = false;
    QString m_progressString;
    double m_progress = 0;
    double m_progressStart = 0;
    QList<QWidget *> m_toBeHidden;
    QList<QWidget *> m_toBeShown;
    QTimer m_visibilityTimer;
};
