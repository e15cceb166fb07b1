#pragma once

#include "QKViewController.h"
#include "TGCDifftoolConfiguration.h"
#include "TGIWorktreeDescriptor.h"
#include "TSLGitReferencePopUpButtonController.h"
#include "TSLGitRevisionToken.h"
#include "TSLWorktreeChangeStatus.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TSLGitCommit;
class TSLGitRepository;
class TSLPopUpButton;
class TSLPopover;
class TSLRecentDocument;
class TSLSegmentedKindControl;
class TSLWelcomeRepositoryPickRefsController;

// One worktree the picker can compare: its title, its folder (clean path),
// its descriptor when the repository knows one, and on side B the mode it
// is compared in. Options with a mode never equal those without.
struct TSLWelcomePickRefsWorktreeOption
{
    QString title;
    QUrl workingCopyURL;
    std::optional<TGIWorktreeDescriptor> descriptor;
    std::optional<qint64> worktreeMode;

    bool operator==(const TSLWelcomePickRefsWorktreeOption &) const = default;
};
Q_DECLARE_METATYPE(TSLWelcomePickRefsWorktreeOption)

// Told by the picker when it wants out of its popover.
class TSLWelcomeRepositoryPickRefsControllerDelegate
{
public:
    virtual ~TSLWelcomeRepositoryPickRefsControllerDelegate() = default;
    virtual void detachController(TSLWelcomeRepositoryPickRefsController *picker) = 0;
};

// Picks side A and side B of a comparison inside one repository (each a
// reference, a commit typed as a hash, or a worktree; side B's worktree at
// its HEAD, with all its changes or with its staged changes) and opens it
// as a changeset. Shown in a popover by the repositories navigation (a new
// comparison) and by the detail page (an edited recent comparison, whose
// tokens it reads back). Worktree statuses arrive from the Git service and
// are moved to the main thread; everything else runs there.
class TSLWelcomeRepositoryPickRefsController : public QKViewController,
                                               public TSLGitReferencePopUpButtonControllerDelegate
{
    Q_OBJECT

public:
    enum RefPick : qint64 { NothingPicked = -1, ReferencePick = 0, CommitPick = 1, WorktreePick = 2 };
    enum WorktreeDetailMode : qint64 { WorkingCopyMode = 0, StagedMode = 1, HEADMode = 2 };

    static inline const QString CustomComparisonTitle = QStringLiteral("Custom Comparison");
    static inline const QString EditComparisonTitle = QStringLiteral("Edit comparison:");
    static inline const QString RepositoryTitleFormat = QStringLiteral(" in %@");
    static inline const QString ReferenceSegmentTitle = QStringLiteral("Reference");
    static inline const QString CommitSegmentTitle = QStringLiteral("Commit");
    static inline const QString WorktreeSegmentTitle = QStringLiteral("Worktree");
    static inline const QString WorkingCopySegmentTitle = QStringLiteral("Working Copy");
    static inline const QString WorkingCopySegmentToolTip
        = QStringLiteral("Compare with the current working copy state.");
    static inline const QString WorktreeSegmentToolTip
        = QStringLiteral("Choose a worktree state: HEAD, Working Copy, or Staged.");
    static inline const QString AllChangesTitle = QStringLiteral("All Changes");
    static inline const QString OnlyStagedChangesTitle = QStringLiteral("Only Staged Changes");
    static inline const QString WorktreesMenuTitle = QStringLiteral("Worktrees");
    static inline const QString CompareTitle = QStringLiteral("Compare");
    static inline const QString CommitNotFoundText = QStringLiteral("No commit with this hash");
    static inline const QString NoComparisonTitle = QStringLiteral("Could not construct comparison");
    static inline const QString NoComparisonText
        = QStringLiteral("The selected combination did not resolve to a valid Git comparison.");
    static inline const QString NotApplicableType = QStringLiteral("N/A");

    TSLWelcomeRepositoryPickRefsController(const std::shared_ptr<TSLGitRepository> &repository,
                                           QObject *parent = nullptr);
    ~TSLWelcomeRepositoryPickRefsController() override;

    // Edits a recent comparison: a picker holding its tokens, in a transient
    // popover below the rectangle of the view. Null (and nothing shown) for
    // a comparison without a configuration or outside any repository.
    static TSLPopover *showForEditingRecentDocument(const TSLRecentDocument &document, const QRect &rect,
                                                    QWidget *view);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    const std::optional<QList<TSLGitRevisionToken>> &revisionTokens() const { return m_revisionTokens; }
    void setRevisionTokens(const std::optional<QList<TSLGitRevisionToken>> &tokens) { m_revisionTokens = tokens; }
    TSLWelcomeRepositoryPickRefsControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLWelcomeRepositoryPickRefsControllerDelegate *delegate) { m_delegate = delegate; }

    qint64 refPickA() const { return m_refPickA; }
    qint64 refPickB() const { return m_refPickB; }
    void setRefPickA(qint64 pick);
    void setRefPickB(qint64 pick);
    qint64 currentRefPickForSide(int side) const;
    qint64 worktreeDetailModeB() const { return m_worktreeDetailModeB; }
    bool canSwap() const { return m_canSwap; }

    TSLSegmentedKindControl *refSegmentedControlForSide(int side) const;
    TSLPopUpButton *refPopupButtonForSide(int side) const;
    TSLGitReferencePopUpButtonController *refPopUpButtonControllerForSide(int side) const;
    QLineEdit *refCommitTextFieldForSide(int side) const;
    QLabel *refCommitErrorLabelForSide(int side) const;
    QLabel *titleLabel() const;
    QToolButton *detachButton() const;
    QPushButton *compareButton() const;

    // Each time the picker shows: the title, the working copy's staged
    // state, the worktrees and the first choice (or the edited tokens).
    void viewWillAppear();
    void configureForRefs();
    void makeInitialSelection();
    void findBranchesToCompare();
    void selectTokens(const QList<TSLGitRevisionToken> &tokens);
    void updateTitleLabel();
    void updateToRefPick(qint64 pick, int side);
    std::shared_ptr<TSLGitCommit> commitForTextFieldOfSide(int side, bool updateUI);
    void commitTextFieldAction(int side);
    void refSwapButtonAction();
    void detachAction();
    void didDetach();

    // The revision argument of a side and the name of its kind for the usage events.
    std::optional<QString> revisionStringForSide(int side, QString *type);
    QUrl liveWorkingCopyURLForSide(int side);
    std::optional<TSLGitRevisionToken> revisionTokenForSide(int side, const std::optional<QString> &revision,
                                                            const QString &type);

    struct Comparison
    {
        TGCDifftoolConfiguration::Pointer configuration;
        QString typeA;
        QString typeB;
    };
    // What the compare button opens; no configuration when the sides resolve to nothing.
    Comparison comparison();
    // Opens the comparison (the picker stays as it is), else shows the alert.
    void compareButtonAction();

    // Worktree options (the picker's other half).
    const QList<TSLWelcomePickRefsWorktreeOption> &worktreeOptions() const { return m_worktreeOptions; }
    void refreshWorktreeOptions();
    QString titleForWorktreeDescriptor(const TGIWorktreeDescriptor &descriptor) const;
    static QString baseTitleForWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option,
                                              const QString &repositoryName);
    QString baseTitleForWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option) const;
    QHash<QString, int> worktreeBaseTitleCounts() const;
    QString displayTitleForWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option,
                                          const QHash<QString, int> &titleCounts) const;
    bool isCurrentWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option) const;
    int sortRankForWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option) const;
    bool usesLegacyWorkingCopyMenuForSideB() const;
    static QString modeLabelForWorktreeDetailMode(qint64 mode);
    static QString rightWorktreeTooltipForOption(const TSLWelcomePickRefsWorktreeOption &option, qint64 mode);
    static QString leftWorktreeTooltipForOption(const TSLWelcomePickRefsWorktreeOption &option);
    void updateRightWorktreeSegmentTitle();
    void updateLeftWorktreeSegmentVisibility();
    void updateStaged();
    void refreshWorktreeStagedStatus();
    std::optional<TSLWelcomePickRefsWorktreeOption> worktreeOptionForURL(const QUrl &url) const;
    std::optional<TSLWelcomePickRefsWorktreeOption> worktreeOptionForURL(const QUrl &url, qint64 mode) const;
    std::optional<TSLWelcomePickRefsWorktreeOption> selectedWorktreeOptionForSide(int side);
    void setSelectedWorktreeOption(const std::optional<TSLWelcomePickRefsWorktreeOption> &option, int side);
    qint64 effectiveWorktreeDetailModeB() const;
    void updateWorktreePopupForSide(int side);
    void applyClosedDisplayTitleForWorktreePopupIfNeeded();
    void workingCopyDetailAction();

    // TSLGitReferencePopUpButtonControllerDelegate
    void refPopUpButtonDidPickReference(TSLPopUpButton &button, const TSLGitReference &reference) override;
    void refPopUpButtonMenuDidChange(TSLPopUpButton &button) override;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeSideRow(int side);
    void fetchChangeStatusForWorkingCopyURL(const QUrl &url, std::function<void(bool, bool)> completion);
    std::optional<TSLWelcomePickRefsWorktreeOption> optionOfItem(const QAction *item) const;
    std::optional<TSLGitReference> selectedReferenceForSide(int side) const;
    void selectReferenceOnSide(int side, const std::optional<TSLGitReference> &reference);
    void selectReferenceNamed(int side, const QString &name);
    QUrl repositoryWorkingCopyURL() const;
    void showNoComparisonAlert();

    struct Side
    {
        QPointer<TSLSegmentedKindControl> segmentedControl;
        QPointer<TSLPopUpButton> popUpButton;
        QPointer<TSLGitReferencePopUpButtonController> popUpButtonController;
        QPointer<QLineEdit> commitTextField;
        QPointer<QLabel> commitErrorLabel;
        std::unique_ptr<QMenu> worktreeMenu;
        std::optional<TSLWelcomePickRefsWorktreeOption> selectedWorktreeOption;
    };
    Side &side(int number) { return number == 1 ? m_sideA : m_sideB; }
    const Side &side(int number) const { return number == 1 ? m_sideA : m_sideB; }

    std::shared_ptr<TSLGitRepository> m_repository;
    std::optional<QList<TSLGitRevisionToken>> m_revisionTokens;
    TSLWelcomeRepositoryPickRefsControllerDelegate *m_delegate = nullptr;
    qint64 m_refPickA = NothingPicked;
    qint64 m_refPickB = NothingPicked;
    qint64 m_worktreeDetailModeB = WorkingCopyMode;
    bool m_canSwap = false;
    bool m_repositoryHasStagedChanges = false;
    Side m_sideA;
    Side m_sideB;
    QList<TSLWelcomePickRefsWorktreeOption> m_worktreeOptions;
    // Until a worktree's status has arrived, a Staged choice is kept.
    TSLWorktreeChangeStatus m_worktreeStatus;
    QPointer<QLabel> m_titleLabel;
    QPointer<QToolButton> m_detachButton;
    QPointer<QToolButton> m_swapButton;
    QPointer<QPushButton> m_compareButton;
    // Replies of the Git service that arrive after the picker has gone are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
