#pragma once

#include "TSLCommitHashView.h"
#include "TSLGitHistoryItem.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QToolButton;
class TSLGitCommit;
class TSLGitCommitDetailViewController;
class TSLGitRepositoryUserSettings;
class TSLGradientView;

// The row of one commit in a repository's detail page: the author with an
// avatar, the commit date tinted by its weekday and fading toward grey with
// age, the short hash chip, the message on one line and the number of
// changed files (a spinner while it loads; the commit keeps the answer).
// A button opens a popover with the commit's details (the commit details
// every history view shows). The class also gives
// the commit rows' fonts. Main thread only.
class TSLWelcomeCommitCellView : public QWidget, public TSLCommitHashViewDelegate
{
    Q_OBJECT

public:
    static inline const QString NoFilesChangedText = QStringLiteral("No files changed");
    static inline const QString OneFileChangedText = QStringLiteral("1 file changed");
    static inline const QString FilesChangedFormat = QStringLiteral("%@ files changed");
    static constexpr int AvatarPointSize = 30;
    static constexpr qint64 SecondsPerWeek = 604800;

    explicit TSLWelcomeCommitCellView(QWidget *parent = nullptr);
    ~TSLWelcomeCommitCellView() override;

    static QFont authorFont();
    static QFont dateFont();
    static QFont messageFont();
    static QFont workingCopyMessageFont();
    static QFont filesFont();
    // How far the weekday colour fades toward grey: weeks of year apart / 52
    // for a date a week old or more (0 for none, or a whole number of years).
    static double dateColorFraction(const QDateTime &date, const QDateTime &now);
    static QColor textColorForDate(const std::optional<QDateTime> &date, const QDateTime &now);
    static QColor textColorForDate(const std::optional<QDateTime> &date);
    // The seven weekday colours, Sunday first.
    static const QList<QColor> &weekdayColors();
    // The files line's label and tool tip for a count.
    static QString filesLabelForCount(qint64 count);
    static QString filesTooltipForCount(qint64 count);

    const std::shared_ptr<TSLGitCommit> &commit() const { return m_commit; }
    const std::optional<QList<TSLGitHistoryItem>> &commitChanges() const { return m_commitChanges; }
    void setCommitChanges(const std::optional<QList<TSLGitHistoryItem>> &changes);
    const QColor &dateColor() const { return m_dateColor; }
    bool isLoadingFiles() const { return m_loadingFiles; }

    void configureForCommit(const std::shared_ptr<TSLGitCommit> &commit,
                            const std::shared_ptr<TSLGitRepositoryUserSettings> &userSettings);
    void prepareForReuse();
    void updateFilesUI(bool loading);
    void updateColors();
    void toggleCommitDetails(QWidget *sender);
    // The shown details' popover; null while none shows.
    QWidget *detailsPopover() const;

    QLabel *authorImageView() const { return m_authorImageView; }
    QLabel *authorLabel() const { return m_authorLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *clockImageView() const { return m_clockImageView; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QLabel *filesLabel() const { return m_filesLabel; }
    QWidget *filesStackView() const { return m_filesStackView; }
    TSLCommitHashView *hashView() const { return m_hashView; }
    QToolButton *detailButton() const { return m_detailButton; }

    int answeredHashViewMethods() const override
    {
        return ShowDetailsForCommit | OpenChangesetForCommitHashes | OpenLinkForCommit;
    }
    void hashViewShowDetailsForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;
    void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes) override;
    void hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showAvatar(const QString &name, const QString &email);

    std::shared_ptr<TSLGitCommit> m_commit;
    std::shared_ptr<TSLGitRepositoryUserSettings> m_userSettings;
    std::optional<QList<TSLGitHistoryItem>> m_commitChanges;
    QColor m_dateColor;
    bool m_loadingFiles = false;
    QPointer<TSLGitCommitDetailViewController> m_detailViewController;
    TSLGradientView *m_gradientView;
    QLabel *m_authorImageView;
    QLabel *m_authorLabel;
    QLabel *m_clockImageView;
    QLabel *m_dateLabel;
    TSLCommitHashView *m_hashView;
    QLabel *m_messageLabel;
    QWidget *m_filesStackView;
    QProgressBar *m_filesProgressIndicator;
    QLabel *m_filesImageView;
    QLabel *m_filesLabel;
    QToolButton *m_detailButton;
};
