#pragma once

#include "TSLCommitHashView.h"
#include "TSLGitHistoryItem.h"
#include "TSViewController.h"

#include <QColor>
#include <QPointer>

#include <optional>

class QBoxLayout;
class QLabel;
class QToolButton;
class TSLClickActionView;
class TSLGitCommitDetailViewController;
class TSLRefsViewController;

// One Git history item in a compact header: the author, the date (a time in
// the secondary colour for today), the message, the commit's references and
// hash chip, and optionally a "+N" count of further commits. A click toggles
// the commit's details in a popover below it. The merge shelf shows one per
// side. Main thread only.
class TSLHistoryItemViewController : public TSViewController, public TSLCommitHashViewDelegate
{
    Q_OBJECT

public:
    static inline const QString WorkingCopyAuthor = QStringLiteral("Working Copy");
    static inline const QString PatchMessage = QStringLiteral("Applied Version");
    static inline const QString CommitCountFormat = QStringLiteral("+%lu");
    static inline const QString AnalyticsSource = QStringLiteral("Merge Shelf");
    static constexpr int PopoverInset = 8;

    explicit TSLHistoryItemViewController(QObject *parent = nullptr);
    ~TSLHistoryItemViewController() override;

    const std::optional<TSLGitHistoryItem> &historyItem() const { return m_historyItem; }
    // Refreshes the whole header unless it is the same item.
    void setHistoryItem(const std::optional<TSLGitHistoryItem> &item);
    quint64 numberOfCommits() const { return m_numberOfCommits; }
    void setNumberOfCommits(quint64 count);
    const QColor &backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // The document of the view's window (a TSDocument), if any.
    QObject *document() const;

    void updateUI();
    // The click on the header: shows or hides the commit's details.
    void showDetailAction();

    int answeredHashViewMethods() const override
    {
        return ShowDetailsForCommit | OpenChangesetForCommitHashes | OpenLinkForCommit;
    }
    void hashViewShowDetailsForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;
    void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes) override;
    void hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;

    // The parts, for the shelf and tests.
    TSLClickActionView *clickView();
    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }
    TSLCommitHashView *hashView() const { return m_hashView; }
    QWidget *topRowStack() const { return m_topRowStack; }
    QWidget *historyStack() const { return m_historyStack; }
    QLabel *historyCountLabel() const { return m_historyCountLabel; }
    TSLRefsViewController *refsViewController() const;
    TSLGitCommitDetailViewController *detailViewController() const;
    const QColor &dateColor() const { return m_dateColor; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void configureReferences(const std::shared_ptr<TSLGitCommit> &commit);

    std::optional<TSLGitHistoryItem> m_historyItem;
    quint64 m_numberOfCommits = 0;
    QColor m_backgroundColor;
    QColor m_dateColor;
    QPointer<TSLGitCommitDetailViewController> m_detailViewController;
    QPointer<TSLRefsViewController> m_refsViewController;
    QLabel *m_authorLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    TSLCommitHashView *m_hashView = nullptr;
    QWidget *m_topRowStack = nullptr;
    QBoxLayout *m_topRowLayout = nullptr;
    QWidget *m_historyStack = nullptr;
    QToolButton *m_historyButton = nullptr;
    QLabel *m_historyCountLabel = nullptr;
};
