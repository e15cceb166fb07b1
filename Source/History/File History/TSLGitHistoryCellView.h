#pragma once

#include "TSLCommitHashView.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QToolButton;
class TSLGitHistoryCellView;
class TSLSelectionSpotSwitcher;
class TSLGitHistoryTableEntry;
class TSLGitRepositoryUserSettings;

// What a history cell asks of the panel or list that shows it.
class TSLGitHistoryCellDelegate
{
public:
    virtual ~TSLGitHistoryCellDelegate() = default;
    // The user picked a side in the switcher: 1 A, 2 B.
    virtual void showEntryInSelectionSpot(const std::shared_ptr<TSLGitHistoryTableEntry> &entry, quint64 spot) = 0;
    // True when the delegate handled the click.
    virtual bool entryLeftMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &entry, QMouseEvent *event) = 0;
    virtual bool entryRightMouseDown(const std::shared_ptr<TSLGitHistoryTableEntry> &entry, QMouseEvent *event) = 0;
    virtual void cellOpenChangesetForHashes(TSLGitHistoryCellView *cell, const QStringList &hashes) = 0;
    // For the commit details' owner; the cell never sends it.
    virtual void detailViewControllerDidAppear() { }
};

// The cell of one version in a file history or one commit of a commit list:
// the author, the hash chip, the date, two lines of the message, an icon for
// entries the panel inserted, and the A/B switcher that shows and sets the
// version's side. Main thread.
class TSLGitHistoryCellView : public QWidget, public TSLCommitHashViewDelegate
{
    Q_OBJECT
public:
    static inline const QString WorkingCopyMessage = QStringLiteral("Working Copy Version");
    static inline const QString InsertedForCommitFormat
        = QStringLiteral("Entry inserted to show commit '%1'. Commit does not change %2");
    static inline const QString InsertedFromBranchFormat = QStringLiteral("Entry inserted from branch '%1'.");
    static inline const QString InsertedForCommitSymbol = QStringLiteral("History/document.slash.circle.fill");
    static inline const QString InsertedFromBranchSymbol = QStringLiteral("person.circle.fill");

    explicit TSLGitHistoryCellView(QWidget *parent = nullptr);
    ~TSLGitHistoryCellView() override;

    TSLGitHistoryCellDelegate *delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(TSLGitHistoryCellDelegate *delegate) { m_delegate = delegate; }
    const std::shared_ptr<TSLGitHistoryTableEntry> &entry() const { return m_entry; }
    // Fills the cell; a null entry empties it.
    void configureForEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry,
                           const std::shared_ptr<TSLGitRepositoryUserSettings> &userSettings);

    // 0 none, 1 A, 2 B.
    quint64 shownIn() const { return m_shownIn; }
    void setShownIn(quint64 shownIn);
    bool showsSelectionSwitcher() const { return m_showsSelectionSwitcher; }
    void setShowsSelectionSwitcher(bool shows);
    void setShowsChevronButton(bool shows);
    // Segment 0 is A (tag 1), segment 1 is B (tag 2).
    bool isSwitcherSegmentSelected(int segment) const;
    // As a click on the segment.
    void switcherAction(int segment);

    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *originIcon() const { return m_originIcon; }
    TSLCommitHashView *hashView() const { return m_hashView; }
    QToolButton *chevronButton() const { return m_chevronButton; }

    static QFont authorFont();
    static QFont dateFont();
    static QFont messageFont();
    static QFont workingCopyMessageFont();
    // What a row needs for the top row and two lines of the message in the
    // desktop's fonts; more than the rows' usual height with a large font.
    static int minimumRowHeight();

    int answeredHashViewMethods() const override;
    void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes) override;
    void hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;

public slots:
    // A cell taken up again by its list: no delegate, the switcher shown, no entry.
    void prepareForReuse();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateSwitcher();
    bool handleRightMouseDown(QMouseEvent *event);

    TSLGitHistoryCellDelegate *m_delegate = nullptr;
    std::shared_ptr<TSLGitHistoryTableEntry> m_entry;
    quint64 m_shownIn = 0;
    bool m_showsSelectionSwitcher = true;
    QHBoxLayout *m_topRowStack;
    QLabel *m_originIcon;
    QLabel *m_authorLabel;
    TSLCommitHashView *m_hashView;
    QLabel *m_dateLabel;
    TSLSelectionSpotSwitcher *m_switcher;
    QToolButton *m_chevronButton;
    QLabel *m_messageLabel;
};
