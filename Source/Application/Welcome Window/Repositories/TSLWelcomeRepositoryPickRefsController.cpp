/*
 * Lets the user choose the two sides of a Git comparison and opens the result as a changeset. Side
 * 1 is A and side 2 is B, and the pick of a side (reference, commit or worktree) decides which of
 * its widgets show. loadView() builds the widgets; the view's Show event then runs
 * configureForRefs(), which restores given revision tokens or chooses a default pair. Clicks and
 * restored tokens both pass through updateToRefPick(). On Compare, comparison() turns both sides
 * into revisions, live folder URLs and tokens, and builds the configuration to open from them.
 */
#include "TSLWelcomeRepositoryPickRefsController.h"

#include "TSDocumentController.h"
#include "TSImageAdditions.h"
#include "TSLAnalytics.h"
#include "TSLGitCommit.h"
#include "TSLGitReferenceMenus.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPopUpButton.h"
#include "TSLPopover.h"
#include "TSLRecentDocument.h"
#include "TSLSegmentedKindControl.h"
#include "VLStringAdditions.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int pickRefsWidth = 420;
constexpr int pickRefsControlWidth = 250;

// Builds rich text, so both parts are escaped: a repository name with "<" or "&" shows as typed.
// No space is put between the parts; the secondary text has to bring its own.
QString pickRefsHeaderHTML(const QString &bold, const QString &secondary)
{
    // Read from the palette at each call, so a title set after a theme change gets the new colour.
    const QString secondaryColor = QApplication::palette().color(QPalette::PlaceholderText).name();
    QString html = QStringLiteral("<b>%1</b>").arg(bold.toHtmlEscaped());
    // The two-argument arg() fills both places in one pass, so a "%1" inside the secondary text
    // stays as it is.
    if (!secondary.isEmpty())
        html += QStringLiteral("<span style=\"color:%1\">%2</span>").arg(secondaryColor, secondary.toHtmlEscaped());
    return html;
}

} // namespace

// Builds no widgets; they come with the first call of view(), so a picker can still be given its
// tokens before anything is laid out.
TSLWelcomeRepositoryPickRefsController::TSLWelcomeRepositoryPickRefsController(
    const std::shared_ptr<TSLGitRepository> &repository, QObject *parent)
    : QKViewController(parent)
    , m_repository(repository)
{
}

TSLWelcomeRepositoryPickRefsController::~TSLWelcomeRepositoryPickRefsController()
{
    *m_alive = false;
    // A field losing its focus as the view closes must not reach a picker half gone.
    for (Side *s : {&m_sideA, &m_sideB}) {
        if (s->commitTextField)
            s->commitTextField->disconnect(this);
        // Goes before the view, because the controller was handed the popup button that the view
        // owns.
        delete s->popUpButtonController;
    }
    // The test matters: view() would otherwise build a whole view just to delete it.
    if (isViewLoaded())
        delete view();
}

// Gives the standardized form, so the result can be compared with other standardized worktree
// URLs. Empty without a repository.
QUrl TSLWelcomeRepositoryPickRefsController::repositoryWorkingCopyURL() const
{
    return m_repository ? TSLWorktreeChangeStatus::standardizedWorkingCopyURL(m_repository->workingCopyURL()) : QUrl();
}

TSLSegmentedKindControl *TSLWelcomeRepositoryPickRefsController::refSegmentedControlForSide(int number) const
{
    return side(number).segmentedControl;
}

TSLPopUpButton *TSLWelcomeRepositoryPickRefsController::refPopupButtonForSide(int number) const
{
    return side(number).popUpButton;
}

TSLGitReferencePopUpButtonController *
TSLWelcomeRepositoryPickRefsController::refPopUpButtonControllerForSide(int number) const
{
    return side(number).popUpButtonController;
}

QLineEdit *TSLWelcomeRepositoryPickRefsController::refCommitTextFieldForSide(int number) const
{
    return side(number).commitTextField;
}

QLabel *TSLWelcomeRepositoryPickRefsController::refCommitErrorLabelForSide(int number) const
{
    return side(number).commitErrorLabel;
}

// Opens a picker filled with the sides of an earlier comparison. Returns null if the document has
// no configuration, its working directory is empty, no repository is found for it, or there is no
// view to attach to. The caller gets the popover, which owns the picker.
TSLPopover *TSLWelcomeRepositoryPickRefsController::showForEditingRecentDocument(const TSLRecentDocument &document,
                                                                                 const QRect &rect, QWidget *view)
{
    const std::shared_ptr<TGCDifftoolConfiguration> configuration = document.difftoolConfiguration();
    const std::shared_ptr<TSLGitRepository> repository
        = configuration && !configuration->workingDirectoryURL().isEmpty()
        ? TSLGitRepositoryCache::sharedCache().repositoryForURL(configuration->workingDirectoryURL(), false, false)
        : nullptr;
    if (!repository || !view)
        return nullptr;
    auto *picker = new TSLWelcomeRepositoryPickRefsController(repository);
    // Must come before the view is shown, since viewWillAppear() chooses the title and the
    // selection by whether tokens are there. A configuration without tokens passes an empty list.
    picker->setRevisionTokens(configuration->revisionTokens().value_or(QList<TSLGitRevisionToken>()));
    auto *popover = new TSLPopover(picker->view(), view, TSLPopover::Transient);
    // The popover needs the picker's view to be constructed, so the picker starts without a parent
    // and is handed over here. From now on it is deleted with the popover.
    picker->setParent(popover);
    popover->setObjectName(QStringLiteral("TSLWelcomeRepositoryPickRefsPopover"));
    popover->showRelativeToRect(rect.translated(0, -10), view, TSLPopover::MaxYEdge);
    return popover;
}

QLabel *TSLWelcomeRepositoryPickRefsController::titleLabel() const
{
    return m_titleLabel;
}

QToolButton *TSLWelcomeRepositoryPickRefsController::detachButton() const
{
    return m_detachButton;
}

QPushButton *TSLWelcomeRepositoryPickRefsController::compareButton() const
{
    return m_compareButton;
}

// Creates one row and fills the widget pointers of that Side. The segments are still missing
// afterwards; loadView() adds them, because the two sides offer different ones. The lambdas keep
// the side number, not a Side, and look the side up when they run.
QWidget *TSLWelcomeRepositoryPickRefsController::makeSideRow(int number)
{
    Side &s = side(number);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *badge = new QLabel(row);
    badge->setPixmap((number == 1 ? headerAIcon() : headerBIcon()).pixmap(22, 22));
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto *controls = new QVBoxLayout;
    s.segmentedControl = new TSLSegmentedKindControl(row);
    s.segmentedControl->setObjectName(number == 1 ? QStringLiteral("refSegmentedControlA")
                                                  : QStringLiteral("refSegmentedControlB"));
    connect(s.segmentedControl, &TSLSegmentedKindControl::segmentPicked, this, [this, number](qint64 tag) {
        if (number == 1)
            setRefPickA(tag);
        else
            setRefPickB(tag);
    });
    controls->addWidget(s.segmentedControl, 0, Qt::AlignLeft);
    s.popUpButton = new TSLPopUpButton(row);
    s.popUpButton->setMinimumWidth(pickRefsControlWidth);
    controls->addWidget(s.popUpButton);
    s.commitTextField = new QLineEdit(row);
    // Hashes read best in digits of one width.
    s.commitTextField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    s.commitTextField->setPlaceholderText(QStringLiteral("Commit hash"));
    s.commitTextField->installEventFilter(this);
    // Return in the field emits both returnPressed and editingFinished, so the action must stand
    // being run twice in a row. The second run finds the hash that the first one wrote back.
    connect(s.commitTextField, &QLineEdit::returnPressed, this, [this, number] { commitTextFieldAction(number); });
    connect(s.commitTextField, &QLineEdit::editingFinished, this, [this, number] { commitTextFieldAction(number); });
    // textEdited comes from typing, not from setText(), so writing a found hash into the field
    // does not touch the error label.
    connect(s.commitTextField, &QLineEdit::textEdited, this, [this, number] { side(number).commitErrorLabel->hide(); });
    controls->addWidget(s.commitTextField);
    s.commitErrorLabel = new QLabel(CommitNotFoundText, row);
    s.commitErrorLabel->setStyleSheet(QStringLiteral("color: #d70015"));
    s.commitErrorLabel->hide();
    controls->addWidget(s.commitErrorLabel);
    layout->addLayout(controls, 1);
    return row;
}

// Builds the rows first, then the objects that work on them. Nothing is selected here; that waits
// for the view to be shown.
void TSLWelcomeRepositoryPickRefsController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("TSLWelcomeRepositoryPickRefsController"));
    view->setMinimumWidth(pickRefsWidth);
    auto *layout = new QVBoxLayout(view);
    auto *titleRow = new QHBoxLayout;
    m_titleLabel = new QLabel(view);
    m_titleLabel->setTextFormat(Qt::RichText);
    titleRow->addWidget(m_titleLabel, 1);
    m_detachButton = new QToolButton(view);
    m_detachButton->setText(QStringLiteral("⇱"));
    m_detachButton->setToolTip(QStringLiteral("Detach"));
    m_detachButton->setAutoRaise(true);
    connect(m_detachButton, &QToolButton::clicked, this, &TSLWelcomeRepositoryPickRefsController::detachAction);
    titleRow->addWidget(m_detachButton);
    layout->addLayout(titleRow);
    layout->addWidget(makeSideRow(1));
    m_swapButton = new QToolButton(view);
    m_swapButton->setText(QStringLiteral("⇅"));
    m_swapButton->setToolTip(QStringLiteral("Swap Sides"));
    // Stays off until updateToRefPick() has run once, as before that there is nothing to swap.
    m_swapButton->setEnabled(false);
    connect(m_swapButton, &QToolButton::clicked, this, &TSLWelcomeRepositoryPickRefsController::refSwapButtonAction);
    layout->addWidget(m_swapButton, 0, Qt::AlignHCenter);
    layout->addWidget(makeSideRow(2));
    m_compareButton = new QPushButton(CompareTitle, view);
    m_compareButton->setDefault(true);
    // Return starts the comparison while the picker sits in its popover. didDetach() takes the
    // shortcut away again.
    m_compareButton->setShortcut(QKeySequence(Qt::Key_Return));
    connect(m_compareButton, &QPushButton::clicked, this, &TSLWelcomeRepositoryPickRefsController::compareButtonAction);
    layout->addWidget(m_compareButton, 0, Qt::AlignRight);
    // The Show event caught by this filter is what starts viewWillAppear().
    view->installEventFilter(this);
    // Has to come before the reference controllers get their delegate: a menu change they report
    // runs configureForRefs(), which calls view() and uses the widgets of both sides.
    setView(view);

    for (int number : {1, 2}) {
        Side &s = side(number);
        s.popUpButtonController = new TSLGitReferencePopUpButtonController(s.popUpButton, m_repository, true, this);
        s.popUpButtonController->setDelegate(this);
    }
    // Side A offers no worktree segment. It can still hold WorktreePick after a swap, and
    // currentRefPickForSide() then falls back to m_refPickA if the control reports no valid tag.
    m_sideA.segmentedControl->setSegments(
        {{ReferenceSegmentTitle, ReferencePick, {}}, {CommitSegmentTitle, CommitPick, {}}});
    m_sideB.segmentedControl->setSegments({{WorkingCopySegmentTitle, WorktreePick, WorkingCopySegmentToolTip},
                                           {ReferenceSegmentTitle, ReferencePick, {}},
                                           {CommitSegmentTitle, CommitPick, {}}});
    refreshWorktreeOptions();
    updateRightWorktreeSegmentTitle();
}

// Acts before the view handles its Show event, so the selection is in place by then. The event is
// passed on, not consumed.
bool TSLWelcomeRepositoryPickRefsController::eventFilter(QObject *watched, QEvent *event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Show)
        viewWillAppear();
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeRepositoryPickRefsController::viewWillAppear()
{
    updateTitleLabel();
    updateStaged();
    configureForRefs();
}

// The pick is stored before the widgets follow, because updateToRefPick() can reach
// currentRefPickForSide(), which may fall back to the stored value.
void TSLWelcomeRepositoryPickRefsController::setRefPickA(qint64 pick)
{
    m_refPickA = pick;
    updateToRefPick(pick, 1);
}

void TSLWelcomeRepositoryPickRefsController::setRefPickB(qint64 pick)
{
    m_refPickB = pick;
    updateToRefPick(pick, 2);
}

// What the segmented control shows wins over the stored pick. The stored one counts when there is
// no control yet or its tag lies outside the real picks.
qint64 TSLWelcomeRepositoryPickRefsController::currentRefPickForSide(int number) const
{
    const TSLSegmentedKindControl *control = side(number).segmentedControl;
    const qint64 tag = control ? control->selectedTag() : -1;
    // ReferencePick and WorktreePick are the bounds of the valid range here and in
    // updateToRefPick(), so a new kind of pick has to lie between them.
    if (tag >= ReferencePick && tag <= WorktreePick)
        return tag;
    return number == 1 ? m_refPickA : m_refPickB;
}

// Brings segments and picks in line with the references that exist now. Runs on each show and on
// each menu change, so it must cope with picks that are already made.
void TSLWelcomeRepositoryPickRefsController::configureForRefs()
{
    // Called for its side effect: it loads the view, so the widgets used below exist.
    view();
    refreshWorktreeOptions();
    const bool entriesA = m_sideA.popUpButtonController && m_sideA.popUpButtonController->hasEntries();
    const bool entriesB = m_sideB.popUpButtonController && m_sideB.popUpButtonController->hasEntries();
    m_sideA.segmentedControl->setSegmentEnabled(m_sideA.segmentedControl->indexOfTag(ReferencePick), entriesA);
    m_sideA.segmentedControl->setSegmentEnabled(m_sideA.segmentedControl->indexOfTag(WorktreePick), true);
    // Side B's reference controller is gone while it shows worktrees; side A's then speaks for both.
    const bool referencesB = m_refPickB == WorktreePick ? entriesA : entriesB;
    m_sideB.segmentedControl->setSegmentEnabled(m_sideB.segmentedControl->indexOfTag(ReferencePick), referencesB);
    // Without references side A moves to the commit field, even from NothingPicked. This has to
    // happen before the defaults are chosen below, which look at the corrected picks.
    if (!entriesA && m_refPickA != CommitPick)
        setRefPickA(CommitPick);
    if (!referencesB && m_refPickB == ReferencePick)
        setRefPickB(CommitPick);
    // Tokens go first and are applied again on each call. Without them defaults are set just where
    // nothing is picked yet. In a repository with no references, side A has become CommitPick
    // above while B is still NothingPicked, so the last branch gives B the working copy.
    if (m_revisionTokens)
        selectTokens(*m_revisionTokens);
    else if (m_refPickA == NothingPicked && m_refPickB == NothingPicked)
        makeInitialSelection();
    else if (m_refPickA == CommitPick && m_refPickB == NothingPicked)
        setRefPickB(WorktreePick);
}

// Starts with a reference on side A against the working copy on side B, or with an empty commit
// field on side A if there is no reference to offer.
void TSLWelcomeRepositoryPickRefsController::makeInitialSelection()
{
    if (m_sideA.popUpButtonController && m_sideA.popUpButtonController->hasEntries()) {
        setRefPickA(ReferencePick);
        setRefPickB(WorktreePick);
        findBranchesToCompare();
        return;
    }
    setRefPickA(CommitPick);
    setRefPickB(WorktreePick);
}

// Pairs the branch at HEAD with the newest local branch that points to another commit. Say main is
// checked out with a commit of day 10, and the other branches have commits of day 12 and day 3:
// the day 12 branch is the candidate, main goes to side A and the candidate to side B. If the
// newest other branch is from day 8, HEAD is newer, so the candidate goes to A and main to B.
void TSLWelcomeRepositoryPickRefsController::findBranchesToCompare()
{
    if (!m_repository)
        return;
    TSLGitReference headBranch(m_repository, QStringLiteral("HEAD"));
    const std::shared_ptr<TSLGitCommit> headCommit = headBranch.commit();
    const QDateTime headDate = headCommit ? headCommit->committerDate() : QDateTime();
    std::optional<TSLGitReference> candidate;
    QDateTime candidateDate;
    for (const QString &name : m_repository->references().allReferenceNames()) {
        if (name == QLatin1String("HEAD"))
            continue;
        TSLGitReference reference(m_repository, name);
        if (!reference.isLocalBranch())
            continue;
        const std::shared_ptr<TSLGitCommit> commit = reference.commit();
        // A branch on the same commit as HEAD stands in for the bare name HEAD, and is no
        // candidate, as comparing the two would show no difference. If several branches share that
        // commit, the last one listed is used.
        if (commit && headCommit && commit->commitHash() == headCommit->commitHash()) {
            headBranch = reference;
            continue;
        }
        const QDateTime date = commit ? commit->committerDate() : QDateTime();
        // The first branch is taken even without a readable commit. Later ones must be strictly
        // newer, so on equal dates the earlier one in the list stays.
        if (!candidate || date > candidateDate) {
            candidate = reference;
            candidateDate = date;
        }
    }
    // With no other branch both sides get the HEAD branch. The dates are then equal and the else
    // branch below runs.
    if (!candidate) {
        candidate = headBranch;
        candidateDate = headDate;
    }
    // The older of the two goes to side A.
    if (headDate > candidateDate) {
        selectReferenceOnSide(1, candidate);
        selectReferenceOnSide(2, headBranch);
    } else {
        selectReferenceOnSide(1, headBranch);
        selectReferenceOnSide(2, candidate);
    }
}

// Does nothing without a reference or on a side that has no reference controller, as side B while
// it shows worktrees. Callers therefore set the pick first and the reference after it.
void TSLWelcomeRepositoryPickRefsController::selectReferenceOnSide(int number,
                                                                   const std::optional<TSLGitReference> &reference)
{
    if (reference && side(number).popUpButtonController)
        side(number).popUpButtonController->setSelectedReference(reference);
}

void TSLWelcomeRepositoryPickRefsController::selectReferenceNamed(int number, const QString &name)
{
    if (m_repository)
        selectReferenceOnSide(number, TSLGitReference(m_repository, name));
}

// A side without a reference controller gives no reference, whatever its popup shows. Otherwise
// the controller's own selection comes first, and the popup's current item is the fallback.
std::optional<TSLGitReference> TSLWelcomeRepositoryPickRefsController::selectedReferenceForSide(int number) const
{
    const Side &s = side(number);
    if (!s.popUpButtonController)
        return std::nullopt;
    if (const std::optional<TSLGitReference> &selected = s.popUpButtonController->selectedReference())
        return selected;
    return s.popUpButton ? TSLGitReferenceMenus::referenceOfItem(m_repository, s.popUpButton->selectedItem())
                         : std::nullopt;
}

// Reads the tokens as an optional leading option, a revision for side A, an optional range
// operator and a revision for side B. For {Commit abc, "..", Reference main}, index 0 fills A,
// index 1 is skipped as the operator, and index 2 selects main on B.
void TSLWelcomeRepositoryPickRefsController::selectTokens(const QList<TSLGitRevisionToken> &tokens)
{
    qsizetype index = 0;
    if (!tokens.isEmpty() && tokens.first().type == TSLGitRevisionToken::Option) {
        // Another option is skipped and leaves the mode as it was.
        if (tokens.first().stringValue == QLatin1String("--staged"))
            m_worktreeDetailModeB = StagedMode;
        ++index;
    } else {
        m_worktreeDetailModeB = WorkingCopyMode;
    }
    if (index < tokens.size()) {
        const TSLGitRevisionToken &a = tokens.at(index);
        if (a.type == TSLGitRevisionToken::Commit) {
            setRefPickA(CommitPick);
            // setText() emits no editingFinished, so this text is looked up later, when the field
            // reports an edit or comparison() runs.
            m_sideA.commitTextField->setText(a.stringValue);
        } else if (a.type == TSLGitRevisionToken::Reference) {
            setRefPickA(ReferencePick);
            selectReferenceNamed(1, a.stringValue);
        } else if (a.type == TSLGitRevisionToken::Unstaged) {
            // Side A keeps its former pick, and reading goes on with side B.
            qWarning("%s, Side A cannot be the working copy", Q_FUNC_INFO);
        }
    }
    ++index;
    // The operator may be missing, so a plain pair of revisions is read just as well.
    if (index < tokens.size() && tokens.at(index).type == TSLGitRevisionToken::RevisionSequenceOperator)
        ++index;
    // With a single revision side B keeps its pick, though its worktree mode has already been set
    // above.
    if (index >= tokens.size())
        return;
    const TSLGitRevisionToken &b = tokens.at(index);
    if (b.type == TSLGitRevisionToken::Unstaged || b.type == TSLGitRevisionToken::Staged) {
        // Sets the field directly instead of calling setRefPickB(), so that pick, mode and
        // worktree option are all in place before updateToRefPick() refreshes the popup.
        m_refPickB = WorktreePick;
        m_worktreeDetailModeB = b.type == TSLGitRevisionToken::Staged ? StagedMode : WorkingCopyMode;
        m_sideB.selectedWorktreeOption = worktreeOptionForURL(repositoryWorkingCopyURL(), m_worktreeDetailModeB);
        updateToRefPick(WorktreePick, 2);
    } else if (b.type == TSLGitRevisionToken::Commit) {
        setRefPickB(CommitPick);
        m_sideB.commitTextField->setText(b.stringValue);
    } else if (b.type == TSLGitRevisionToken::Reference) {
        setRefPickB(ReferencePick);
        selectReferenceNamed(2, b.stringValue);
    }
}

// Makes the widgets of one side match a pick; it does not store the pick. References and worktrees
// share the popup button, a commit uses the text field, and with NothingPicked both are hidden.
void TSLWelcomeRepositoryPickRefsController::updateToRefPick(qint64 pick, int number)
{
    view();
    Side &s = side(number);
    if (pick >= ReferencePick && pick <= WorktreePick)
        updateWorktreePopupForSide(number);
    const bool known = pick >= ReferencePick && pick <= WorktreePick;
    s.popUpButton->setVisible(known && pick != CommitPick);
    s.commitTextField->setVisible(pick == CommitPick);
    // Must come before commitTextFieldAction(), which asks the segmented control whether this side
    // is still set to a commit.
    s.segmentedControl->selectSegmentWithTag(pick);
    if (pick == CommitPick) {
        s.commitTextField->setFocus();
        // Checks text that is already in the field, for example after a swap, so that its error
        // shows at once.
        commitTextFieldAction(number);
    } else {
        s.commitErrorLabel->hide();
    }
    // Set on the first update of either side and not cleared here, so swapping stays possible from
    // then on.
    m_canSwap = true;
    if (m_swapButton)
        m_swapButton->setEnabled(true);
}

// Looks up the trimmed field text. Returns null for empty text, with no repository, or if no
// commit is found. With updateUI it also shows or hides the error label and replaces the text by
// the hash of the commit found; empty text returns earlier and leaves the label alone.
std::shared_ptr<TSLGitCommit> TSLWelcomeRepositoryPickRefsController::commitForTextFieldOfSide(int number,
                                                                                               bool updateUI)
{
    Side &s = side(number);
    const QString text = s.commitTextField ? s.commitTextField->text().trimmed() : QString();
    if (text.isEmpty() || !m_repository)
        return nullptr;
    std::shared_ptr<TSLGitCommit> commit = m_repository->references().commitForHash(text);
    if (updateUI) {
        s.commitErrorLabel->setVisible(!commit);
        if (commit)
            s.commitTextField->setText(commit->commitHash());
    }
    return commit;
}

// The field can also finish editing because the user moved on to another segment. The check keeps
// a leftover hash from being looked up, and its error from showing, on a side that no longer uses
// it.
void TSLWelcomeRepositoryPickRefsController::commitTextFieldAction(int number)
{
    if (currentRefPickForSide(number) == CommitPick)
        commitForTextFieldOfSide(number, true);
}

// Swaps picks, references, worktree options and commit texts. With main on A and the working copy
// on B, A ends with B's worktree option and B with the reference main.
void TSLWelcomeRepositoryPickRefsController::refSwapButtonAction()
{
    // The texts change places first, because setting a side to CommitPick below looks up its field
    // at once.
    const QString textA = m_sideA.commitTextField->text();
    m_sideA.commitTextField->setText(m_sideB.commitTextField->text());
    m_sideB.commitTextField->setText(textA);
    // All values are read before the first setter runs, since setting one side overwrites what the
    // other still needs.
    const qint64 tagA = currentRefPickForSide(1);
    const std::optional<TSLGitReference> referenceA = selectedReferenceForSide(1);
    const std::optional<TSLWelcomePickRefsWorktreeOption> optionA = selectedWorktreeOptionForSide(1);
    const qint64 modeB = m_worktreeDetailModeB;
    const qint64 tagB = currentRefPickForSide(2);
    const std::optional<TSLGitReference> referenceB = selectedReferenceForSide(2);
    std::optional<TSLWelcomePickRefsWorktreeOption> optionB = selectedWorktreeOptionForSide(2);
    // The worktree mode belongs to side B alone, so an option that moves to A drops it.
    if (optionB)
        optionB->worktreeMode.reset();

    setRefPickA(tagB);
    selectReferenceOnSide(1, referenceB);
    m_sideA.selectedWorktreeOption = optionB;
    std::optional<TSLWelcomePickRefsWorktreeOption> movedA = optionA;
    // A worktree coming from side A has no mode of its own and starts as a working copy. If A held
    // something else, B keeps its mode for the next time it shows worktrees.
    m_worktreeDetailModeB = tagA == WorktreePick ? WorkingCopyMode : modeB;
    if (movedA)
        movedA->worktreeMode = m_worktreeDetailModeB;
    m_sideB.selectedWorktreeOption = movedA;
    setRefPickB(tagA);
    selectReferenceOnSide(2, referenceA);
    // setRefPickA() ran before side A's new option was stored, so the popups are refreshed again
    // now that both sides are complete.
    updateWorktreePopupForSide(1);
    updateWorktreePopupForSide(2);
}

void TSLWelcomeRepositoryPickRefsController::updateTitleLabel()
{
    view();
    if (m_revisionTokens) {
        m_titleLabel->setText(pickRefsHeaderHTML(EditComparisonTitle, QString()));
    } else {
        const QString name = m_repository ? m_repository->displayName() : QString();
        // The format marks the name with "%@", which QString::arg() does not know, hence the plain
        // replace.
        m_titleLabel->setText(pickRefsHeaderHTML(CustomComparisonTitle,
                                                 QString(RepositoryTitleFormat).replace(QLatin1String("%@"), name)));
    }
    // Detaching is the delegate's work, so without one, as in showForEditingRecentDocument(), the
    // button is hidden.
    m_detachButton->setVisible(m_delegate != nullptr);
}

void TSLWelcomeRepositoryPickRefsController::detachAction()
{
    m_detachButton->hide();
    if (m_delegate)
        m_delegate->detachController(this);
}

void TSLWelcomeRepositoryPickRefsController::didDetach()
{
    m_detachButton->hide();
    // In a window of its own Return belongs to the fields again.
    m_compareButton->setShortcut(QKeySequence());
}

// Gives the revision to compare and writes its kind to type, which must not be null. No result has
// two meanings: if type was written, the side is a working copy without a fixed revision; if type
// was left alone, nothing usable is picked. comparison() relies on this by starting both types as
// NotApplicableType. A commit side also updates its field and error label.
std::optional<QString> TSLWelcomeRepositoryPickRefsController::revisionStringForSide(int number, QString *type)
{
    switch (currentRefPickForSide(number)) {
    case ReferencePick: {
        const std::optional<TSLGitReference> reference = selectedReferenceForSide(number);
        if (!reference)
            return std::nullopt;
        *type = reference->isTag() ? QStringLiteral("Tag") : QStringLiteral("Branch");
        return reference->name();
    }
    case CommitPick: {
        const std::shared_ptr<TSLGitCommit> commit = commitForTextFieldOfSide(number, true);
        if (!commit)
            return std::nullopt;
        *type = QStringLiteral("Commit");
        return commit->commitHash();
    }
    case WorktreePick:
        break;
    default:
        return std::nullopt;
    }
    // Side A stands for the HEAD commit of its worktree. If that cannot be read it counts as a
    // working copy, and comparison() can still use its folder.
    if (number == 1) {
        const std::optional<TSLWelcomePickRefsWorktreeOption> option = selectedWorktreeOptionForSide(1);
        const QString head
            = option ? TSLGitRepositoryReferences::headRevisionForWorktreeURL(option->workingCopyURL) : QString();
        if (head.isEmpty()) {
            *type = QStringLiteral("Working Copy");
            return std::nullopt;
        }
        *type = QStringLiteral("Worktree");
        return head;
    }
    // Staged content has no commit, so this returns before a HEAD revision is considered.
    if (m_worktreeDetailModeB == StagedMode) {
        *type = QStringLiteral("Staged Working Copy");
        return std::nullopt;
    }
    const std::optional<TSLWelcomePickRefsWorktreeOption> option = selectedWorktreeOptionForSide(2);
    // Side B is fixed to a commit in HEAD mode, for a worktree other than the current one, or when
    // side A is a worktree too. With the branch main on A and the current worktree on B in working
    // copy mode, none of these holds, and the live files are compared.
    if (option
        && (m_worktreeDetailModeB == HEADMode || !isCurrentWorktreeOption(*option)
            || currentRefPickForSide(1) == WorktreePick)) {
        const QString head = TSLGitRepositoryReferences::headRevisionForWorktreeURL(option->workingCopyURL);
        if (!head.isEmpty()) {
            *type = QStringLiteral("Worktree");
            return head;
        }
    }
    *type
        = m_worktreeDetailModeB == StagedMode ? QStringLiteral("Staged Working Copy") : QStringLiteral("Working Copy");
    return std::nullopt;
}

// Gives the folder behind a side set to a worktree, and an empty URL for other picks. The URL is
// given even if the side also has a revision, so callers must look at the revision first.
QUrl TSLWelcomeRepositoryPickRefsController::liveWorkingCopyURLForSide(int number)
{
    if (currentRefPickForSide(number) != WorktreePick)
        return {};
    if (const std::optional<TSLWelcomePickRefsWorktreeOption> option = selectedWorktreeOptionForSide(number))
        return option->workingCopyURL;
    if (number == 2 && usesLegacyWorkingCopyMenuForSideB())
        return repositoryWorkingCopyURL();
    return {};
}

// Describes one side so that selectTokens() can restore the kind of pick later. Side A and the
// reference and commit picks need a revision; side B as a live working copy does without.
std::optional<TSLGitRevisionToken>
TSLWelcomeRepositoryPickRefsController::revisionTokenForSide(int number, const std::optional<QString> &revision,
                                                             const QString &type)
{
    const bool hasRevision = revision && !revision->isEmpty();
    if (number == 1 && !hasRevision)
        return std::nullopt;
    const qint64 pick = currentRefPickForSide(number);
    if (pick == ReferencePick || pick == CommitPick) {
        if (!hasRevision)
            return std::nullopt;
        TSLGitRevisionToken token;
        token.type = pick == ReferencePick ? TSLGitRevisionToken::Reference : TSLGitRevisionToken::Commit;
        token.stringValue = *revision;
        return token;
    }
    if (pick != WorktreePick)
        return std::nullopt;
    std::optional<TSLWelcomePickRefsWorktreeOption> option = side(number).selectedWorktreeOption;
    QUrl url = option ? option->workingCopyURL : QUrl();
    // With no option stored on the side, the folder comes from the current selection and an option
    // is looked up for it.
    if (url.isEmpty()) {
        url = liveWorkingCopyURLForSide(number);
        option = number == 2 ? worktreeOptionForURL(url, effectiveWorktreeDetailModeB()) : worktreeOptionForURL(url);
    }
    std::optional<TGIWorktreeDescriptor> descriptor = option ? option->descriptor : std::nullopt;
    if (!descriptor && m_repository) {
        // Both URLs are standardized, so different spellings of one folder still match. An empty
        // URL matches nothing, and with several matches the last one counts.
        for (const TGIWorktreeDescriptor &candidate : m_repository->worktreeDescriptors()) {
            if (TSLWorktreeChangeStatus::standardizedWorkingCopyURL(candidate.workingCopyURL)
                    == TSLWorktreeChangeStatus::standardizedWorkingCopyURL(url)
                && !url.isEmpty())
                descriptor = candidate;
        }
    }
    QString title = option ? baseTitleForWorktreeOption(*option) : QString();
    if (title.isEmpty())
        title = url.isEmpty() ? WorktreeSegmentTitle : stringByAbbreviatingWithTildeInPath(url.toLocalFile());
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString worktreeID = descriptor ? descriptor->worktreeID : QString();
    const qint64 mode = number == 2 ? effectiveWorktreeDetailModeB() : HEADMode;
    // Here the token is tied to a commit, so it needs a revision; ID, title and path record which
    // worktree it came from.
    if (number == 1 || mode == HEADMode) {
        if (!hasRevision)
            return std::nullopt;
        return TSLGitRevisionToken::worktreeRevision(*revision, worktreeID, title, path);
    }
    TSLGitRevisionToken token;
    token.type = mode == StagedMode ? TSLGitRevisionToken::Staged : TSLGitRevisionToken::Unstaged;
    token.stringValue
        = !type.isEmpty() ? type : (mode == StagedMode ? QStringLiteral("Staged") : QStringLiteral("Working Copy"));
    // A live token names no commit, so the folder path goes along as its argument.
    token.userArgument = path;
    return token;
}

// Reads both sides and builds the matching configuration, which stays null if they do not give a
// valid pair. Not a plain query: reading a commit side rewrites its field and shows or hides its
// error.
TSLWelcomeRepositoryPickRefsController::Comparison TSLWelcomeRepositoryPickRefsController::comparison()
{
    Comparison result{nullptr, NotApplicableType, NotApplicableType};
    const std::optional<QString> revA = revisionStringForSide(1, &result.typeA);
    const std::optional<QString> revB = revisionStringForSide(2, &result.typeB);
    const QUrl liveA = liveWorkingCopyURLForSide(1);
    const QUrl liveB = liveWorkingCopyURLForSide(2);
    if (!liveA.isEmpty() && result.typeA == NotApplicableType)
        result.typeA = QStringLiteral("Working Copy");
    if (!liveB.isEmpty() && result.typeB == NotApplicableType)
        result.typeB = m_worktreeDetailModeB == StagedMode ? QStringLiteral("Staged Working Copy")
                                                           : QStringLiteral("Working Copy");
    const std::optional<TSLGitRevisionToken> tokenA = revisionTokenForSide(1, revA, result.typeA);
    const std::optional<TSLGitRevisionToken> tokenB = revisionTokenForSide(2, revB, result.typeB);
    TGCDifftoolConfiguration::TokenList tokens;
    // Tokens are passed as a complete triple or not at all, such as {main, "..", abc}, the order
    // selectTokens() reads.
    if (tokenA && tokenB) {
        TSLGitRevisionToken range;
        range.type = TSLGitRevisionToken::RevisionSequenceOperator;
        range.stringValue = QStringLiteral("..");
        tokens = {*tokenA, range, *tokenB};
    }
    // Revisions are tested before folders, because a worktree side may have both and its commit
    // then has to win. One revision is compared with the other side's folder, and two folders
    // without revisions are compared as plain directories. In the last two cases side A has no
    // revision, so revisionTokenForSide() gave no token for it and the list is empty.
    if (revA && revB) {
        result.configuration = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
            m_repository ? m_repository->workingCopyURL() : QUrl(), {*revA, *revB}, tokens);
    } else if (revA && !liveB.isEmpty()) {
        result.configuration = m_worktreeDetailModeB == StagedMode
            ? TGCDifftoolConfiguration::difftoolConfigurationForStagedWithURL(liveB, {*revA}, tokens)
            : TGCDifftoolConfiguration::difftoolConfigurationWithURL(liveB, {*revA}, tokens);
    } else if (revB && !liveA.isEmpty()) {
        result.configuration = TGCDifftoolConfiguration::difftoolConfigurationWithURL(liveA, {*revB}, tokens);
    } else if (!liveA.isEmpty() && !liveB.isEmpty()) {
        result.configuration
            = TGCDifftoolConfiguration::difftoolConfigurationForNoIndexDirectoryComparisonWithLeftURL(liveA, liveB);
    }
    return result;
}

// A null configuration ends in an alert. Tracking comes after that check and receives the kinds of
// both sides, not their names or hashes.
void TSLWelcomeRepositoryPickRefsController::compareButtonAction()
{
    const Comparison picked = comparison();
    if (!picked.configuration) {
        showNoComparisonAlert();
        return;
    }
    TSLAnalytics::sharedAnalytics().trackCustomChangesetWithTypeA(picked.typeA, picked.typeB);
    TSDocumentController::sharedDocumentController().openChangesetForConfiguration(picked.configuration);
}

void TSLWelcomeRepositoryPickRefsController::showNoComparisonAlert()
{
    // open() returns at once, so the box lives on the heap and deletes itself on closing. The
    // isViewLoaded() test keeps view() from building a view just to find a parent window.
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), NoComparisonTitle, QMessageBox::Ok,
                                  isViewLoaded() ? view()->window() : nullptr);
    alert->setInformativeText(NoComparisonText);
    alert->setObjectName(QStringLiteral("TSLCouldNotConstructComparisonAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->open();
}

// Nothing to store: selectedReferenceForSide() asks the controller again when the comparison is
// built.
void TSLWelcomeRepositoryPickRefsController::refPopUpButtonDidPickReference(TSLPopUpButton &, const TSLGitReference &)
{
}

// References may have appeared or gone, so enabled segments and fallback picks are worked out
// again.
void TSLWelcomeRepositoryPickRefsController::refPopUpButtonMenuDidChange(TSLPopUpButton &)
{
    configureForRefs();
}
