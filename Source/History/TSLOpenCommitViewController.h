#pragma once

#include "TSViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TSLGitCommit;
class TSLGitCommitDetailViewController;
class TSLGitRepository;
class TSLStyledMarkdownField;

// The content of the open-commit window: a field for a commit hash, a line
// that says what the lookup found, a button to the repository list, and the
// commit's details, for which the window grows. The hash is looked up in the
// recent repositories, in their order, each asked on its own worker thread;
// only the newest lookup's answer is shown. Main thread only.
class TSLOpenCommitViewController : public TSViewController
{
    Q_OBJECT

public:
    static inline const QString EmptyFieldText = QStringLiteral("Searches in Recent Repositories");
    static inline const QString InvalidHashText = QStringLiteral("Invalid Commit Hash Format");
    static inline const QString NotFoundText = QStringLiteral("No Commit found in Recent Repositories");
    static inline const QString FoundFormat = QStringLiteral("Commit in **%@**:");
    static inline const QString SearchMenuTitle = QStringLiteral("Search Menu");
    static inline const QString RecentSearchesTitle = QStringLiteral("Recent Searches");
    static inline const QString RecentsTitle = QStringLiteral("Recents");
    static inline const QString ClearTitle = QStringLiteral("Clear");
    static constexpr int RecentSearchesTag = 1000;
    static constexpr int RecentsTag = 1001;
    static constexpr int ClearRecentsTag = 1002;
    static constexpr int RecentSearchesLimit = 10;
    static constexpr int DetailsPadding = 10;
    static constexpr int AnimationMilliseconds = 500;
    // A pause in typing before the text is looked up.
    static constexpr int TypingPauseMilliseconds = 300;

    // Asks one repository for the commit; blocks, so it runs on the
    // repository's worker. Tests replace it.
    using CommitFinder = std::function<std::shared_ptr<TSLGitCommit>(
        const std::shared_ptr<TSLGitRepository> &repository, const QString &hash)>;
    using RepositoriesWindowOpener = std::function<void()>;

    explicit TSLOpenCommitViewController(QObject *parent = nullptr);
    ~TSLOpenCommitViewController() override;

    // The application shows its repository list through this.
    static void setRepositoriesWindowOpener(RepositoriesWindowOpener opener);
    void setCommitFinder(CommitFinder finder) { m_commitFinder = std::move(finder); }

    // Puts the text into the field and looks it up.
    void lookup(const QString &text);
    // Looks up the field's text now.
    void lookupCommit();
    void showRepositories();
    void setCommit(const std::shared_ptr<TSLGitCommit> &commit);
    void expandDetails();
    void collapseDetails();
    // The template the field's search menu is built from: its items' titles and tags.
    QMenu *searchMenuTemplate();
    const QStringList &recentSearches() const { return m_recentSearches; }

    QLineEdit *commitField() const { return m_commitField; }
    TSLStyledMarkdownField *resultField() const { return m_resultField; }
    QPushButton *jumpToRepositoriesButton() const { return m_jumpToRepositoriesButton; }
    QWidget *detailsContainer() const { return m_detailsContainer; }
    double containerHeight() const { return m_containerHeight; }
    TSLGitCommitDetailViewController *detailController() const;
    // The lookup whose answer is awaited; 0 when none is.
    quint64 pendingLookup() const { return m_pendingLookup; }

signals:
    // Once the answer of a lookup was shown (found or not).
    void lookupFinished();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setResult(const QString &markdown, bool showsRepositoriesButton);
    void askRepositories(quint64 lookup, const QString &hash, QList<std::shared_ptr<TSLGitRepository>> repositories);
    void lookupAnswered(quint64 lookup, const std::shared_ptr<TSLGitCommit> &commit,
                        const std::shared_ptr<TSLGitRepository> &repository);
    void resizeWindowBy(int change);
    void rememberSearch(const QString &text);
    void showSearchMenu();

    QLineEdit *m_commitField = nullptr;
    TSLStyledMarkdownField *m_resultField = nullptr;
    QPushButton *m_jumpToRepositoriesButton = nullptr;
    QWidget *m_detailsContainer = nullptr;
    QTimer *m_typingPause = nullptr;
    double m_containerHeight = 0;
    QPointer<TSLGitCommitDetailViewController> m_detailController;
    CommitFinder m_commitFinder;
    quint64 m_lookupGeneration = 0;
    quint64 m_pendingLookup = 0;
    QStringList m_recentSearches;
};
