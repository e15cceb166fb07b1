// The worktree half of the comparison picker: the worktree options, their
// titles and order, the cached change status of each worktree, and the
// menus the two pop-ups show while a side compares a worktree.
#include "TSLWelcomeRepositoryPickRefsController.h"

#include "TSImageAdditions.h"
#include "TSLGitRepository.h"
#include "TSLPopUpButton.h"
#include "TSLSegmentedKindControl.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeRepositoryDetailViewController.h"
#include "VLStringAdditions.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {

// Paths serve as the identity of a worktree in this file. Cleaning is purely textual, so
// "/work/app/" and "/work/x/../app" both become "/work/app", while symbolic links are not
// resolved. An empty URL gives an empty string, which callers must treat as no folder and not as a
// match.
QString pickRefsOptionPath(const TSLWelcomePickRefsWorktreeOption &option)
{
    return option.workingCopyURL.isEmpty() ? QString() : QDir::cleanPath(option.workingCopyURL.toLocalFile());
}

QString pickRefsStandardPath(const QUrl &url)
{
    return url.isEmpty() ? QString() : QDir::cleanPath(url.toLocalFile());
}

// The path is cleaned before its last component is taken because QFileInfo::fileName() returns an
// empty string for a path ending in a slash. "/work/app/" therefore gives "app". The root folder
// still gives an empty name, so callers need a fallback title.
QString pickRefsLastComponent(const QUrl &url)
{
    return url.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName();
}

} // namespace

QString
TSLWelcomeRepositoryPickRefsController::titleForWorktreeDescriptor(const TGIWorktreeDescriptor &descriptor) const
{
    return TSLWelcomeRepositoryDetailViewController::titleForWorktreeDescriptor(
        descriptor, m_repository ? m_repository->displayName() : QString());
}

// The descriptor wins over the stored title, so an option's title follows the repository name
// passed in even if the option was built earlier. Without a descriptor it falls back to the stored
// title, then the folder name, then the word "Worktree", so that an option without a descriptor is
// not left blank.
QString
TSLWelcomeRepositoryPickRefsController::baseTitleForWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option,
                                                                   const QString &repositoryName)
{
    if (option.descriptor)
        return TSLWelcomeRepositoryDetailViewController::titleForWorktreeDescriptor(*option.descriptor, repositoryName);
    if (!option.title.isEmpty())
        return option.title;
    const QString last = pickRefsLastComponent(option.workingCopyURL);
    return last.isEmpty() ? WorktreeSegmentTitle : last;
}

QString
TSLWelcomeRepositoryPickRefsController::baseTitleForWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option) const
{
    return baseTitleForWorktreeOption(option, m_repository ? m_repository->displayName() : QString());
}

// Counts how many options share a base title, which tells displayTitleForWorktreeOption when a
// title alone is ambiguous. operator[] starts a missing title at 0 before the increment. Callers
// compute the table once and pass it along for a whole menu.
QHash<QString, int> TSLWelcomeRepositoryPickRefsController::worktreeBaseTitleCounts() const
{
    QHash<QString, int> counts;
    for (const TSLWelcomePickRefsWorktreeOption &option : m_worktreeOptions)
        ++counts[baseTitleForWorktreeOption(option)];
    return counts;
}

// Builds the text in three steps: base title, parent folder if the title is shared, then the
// marks. With two options titled "app" in /work/one and /work/two, the first becomes "app -
// /work/one", and "app - /work/one (Main, current)" if it is both the main and the current
// worktree.
QString
TSLWelcomeRepositoryPickRefsController::displayTitleForWorktreeOption(const TSLWelcomePickRefsWorktreeOption &option,
                                                                      const QHash<QString, int> &titleCounts) const
{
    const QString base = baseTitleForWorktreeOption(option);
    QString title = base;
    const QString path = pickRefsOptionPath(option);
    const QString parent = path.isEmpty() ? QString() : stringByAbbreviatingWithTildeInPath(QFileInfo(path).path());
    // A title missing from the table counts as 0 and gets no folder. Both arguments go into one
    // arg() call, which substitutes in a single pass, so a title containing "%2" is not mistaken
    // for a placeholder.
    if (titleCounts.value(base) >= 2 && !parent.isEmpty())
        title = QStringLiteral("%1 - %2").arg(base, parent);
    // A folder named like a mark loses it, so the computed marks are never doubled.
    for (const QLatin1String suffix :
         {QLatin1String(" (Main) (current)"), QLatin1String(" (Main)"), QLatin1String(" (current)")}) {
        if (title.endsWith(suffix)) {
            title.chop(suffix.size());
            break;
        }
    }
    QStringList marks;
    if (option.descriptor && option.descriptor->mainWorktree)
        marks.append(QStringLiteral("Main"));
    if (isCurrentWorktreeOption(option))
        marks.append(QStringLiteral("current"));
    if (!marks.isEmpty())
        title += QStringLiteral(" (%1)").arg(marks.join(QStringLiteral(", ")));
    return title;
}

// Compares cleaned paths with the repository's own working copy. Both must be non-empty, otherwise
// an option without a folder would count as current in a repository without a working copy.
bool TSLWelcomeRepositoryPickRefsController::isCurrentWorktreeOption(
    const TSLWelcomePickRefsWorktreeOption &option) const
{
    const QString mine = pickRefsOptionPath(option);
    const QString current = pickRefsStandardPath(repositoryWorkingCopyURL());
    return !mine.isEmpty() && !current.isEmpty() && mine == current;
}

// Lower ranks come first in the menus: 0 for the current worktree, 1 for the main one, 2 for the
// rest. The current check runs first, so a worktree that is both gets 0.
int TSLWelcomeRepositoryPickRefsController::sortRankForWorktreeOption(
    const TSLWelcomePickRefsWorktreeOption &option) const
{
    if (isCurrentWorktreeOption(option))
        return 0;
    return option.descriptor && option.descriptor->mainWorktree ? 1 : 2;
}

// True when the single option is the repository's own working copy and is not known to be a linked
// worktree. Side B then shows the two-entry menu of changes, whose items hold a plain mode number
// and not an option. Code that reads side B's items has to ask this first.
bool TSLWelcomeRepositoryPickRefsController::usesLegacyWorkingCopyMenuForSideB() const
{
    if (m_worktreeOptions.size() != 1)
        return false;
    const TSLWelcomePickRefsWorktreeOption &only = m_worktreeOptions.first();
    return isCurrentWorktreeOption(only) && (!only.descriptor || only.descriptor->mainWorktree);
}

QString TSLWelcomeRepositoryPickRefsController::modeLabelForWorktreeDetailMode(qint64 mode)
{
    if (mode == StagedMode)
        return QStringLiteral("Staged");
    if (mode == HEADMode)
        return QStringLiteral("HEAD");
    return QStringLiteral("Working Copy");
}

QString
TSLWelcomeRepositoryPickRefsController::rightWorktreeTooltipForOption(const TSLWelcomePickRefsWorktreeOption &option,
                                                                      qint64 mode)
{
    QString format = QStringLiteral("Working copy changes in worktree at\n%@");
    if (mode == StagedMode)
        format = QStringLiteral("Staged changes in worktree at\n%@");
    else if (mode == HEADMode)
        format = QStringLiteral("HEAD of worktree at\n%@");
    return format.replace(QLatin1String("%@"), pickRefsOptionPath(option));
}

QString
TSLWelcomeRepositoryPickRefsController::leftWorktreeTooltipForOption(const TSLWelcomePickRefsWorktreeOption &option)
{
    return QStringLiteral("HEAD of worktree at\n%1").arg(pickRefsOptionPath(option));
}

// Rebuilds the option list from two sources, sorts it, and then brings both sides in line with it.
// The options in the list carry no mode; modes are added to copies when side B's menu is built or
// an option is looked up with one.
void TSLWelcomeRepositoryPickRefsController::refreshWorktreeOptions()
{
    QList<TSLWelcomePickRefsWorktreeOption> options;
    QSet<QString> seen;
    const QList<TGIWorktreeDescriptor> descriptors
        = m_repository ? m_repository->worktreeDescriptors() : QList<TGIWorktreeDescriptor>();
    // Captures the descriptor list by reference, so it may only be used while this method runs.
    // Cleaned paths are compared, so differences such as a trailing slash do not hide a
    // descriptor.
    auto descriptorFor = [&descriptors](const QUrl &url) -> std::optional<TGIWorktreeDescriptor> {
        const QString path = pickRefsStandardPath(url);
        if (path.isEmpty())
            return std::nullopt;
        for (const TGIWorktreeDescriptor &descriptor : descriptors) {
            if (pickRefsStandardPath(descriptor.workingCopyURL) == path)
                return descriptor;
        }
        return std::nullopt;
    };
    const QList<QVariantMap> infos = m_repository ? m_repository->allWorktreeInfos() : QList<QVariantMap>();
    for (const QVariantMap &info : infos) {
        const QUrl url
            = TSLWorktreeChangeStatus::standardizedWorkingCopyURL(info.value(QStringLiteral("workingCopyURL")).toUrl());
        const QString path = pickRefsStandardPath(url);
        // The first entry for a path wins and later ones are dropped. The same set is used for the
        // descriptor loop below, which therefore adds only worktrees that the info maps did not
        // list.
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        const std::optional<TGIWorktreeDescriptor> descriptor = descriptorFor(url);
        // Titles are tried from the most to the least specific: descriptor, display name, name,
        // folder name, then the generic word. Each step runs only if the one before left the title
        // empty.
        QString title = descriptor ? titleForWorktreeDescriptor(*descriptor) : QString();
        if (title.isEmpty())
            title = info.value(QStringLiteral("displayName")).toString();
        if (title.isEmpty())
            title = info.value(QStringLiteral("name")).toString();
        if (title.isEmpty())
            title = pickRefsLastComponent(url);
        if (title.isEmpty())
            title = WorktreeSegmentTitle;
        options.append({title, url, descriptor, std::nullopt});
    }
    for (const TGIWorktreeDescriptor &descriptor : descriptors) {
        const QUrl url = TSLWorktreeChangeStatus::standardizedWorkingCopyURL(descriptor.workingCopyURL);
        const QString path = pickRefsStandardPath(url);
        if (path.isEmpty() || seen.contains(path))
            continue;
        seen.insert(path);
        options.append({titleForWorktreeDescriptor(descriptor), url, descriptor, std::nullopt});
    }
    // If neither source lists a worktree, the repository's own folder becomes the single option. A
    // repository without a working copy leaves the list empty, which the code below must cope
    // with.
    if (options.isEmpty() && !repositoryWorkingCopyURL().isEmpty()) {
        const QUrl url = repositoryWorkingCopyURL();
        const std::optional<TGIWorktreeDescriptor> descriptor = descriptorFor(url);
        QString title = descriptor ? titleForWorktreeDescriptor(*descriptor) : pickRefsLastComponent(url);
        options.append({title.isEmpty() ? WorktreeSegmentTitle : title, url, descriptor, std::nullopt});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Orders by rank, then title without regard to case, then path, so worktrees with equal titles
    // keep a predictable order. If "zeta" is current, "app" is main and "Beta" and "alpha" are
    // others, the result is zeta, app, alpha, Beta.
    std::stable_sort(options.begin(), options.end(), [&](const auto &left, const auto &right) {
        const int rankLeft = sortRankForWorktreeOption(left);
        const int rankRight = sortRankForWorktreeOption(right);
        if (rankLeft != rankRight)
            return rankLeft < rankRight;
        const int titles = collator.compare(baseTitleForWorktreeOption(left), baseTitleForWorktreeOption(right));
        if (titles != 0)
            return titles < 0;
        return collator.compare(pickRefsOptionPath(left), pickRefsOptionPath(right)) < 0;
    });
    // The list must be stored before the updates because they read m_worktreeOptions. Side A's
    // segments are settled before its pop-up is rebuilt, since losing the Worktree segment can
    // change m_refPickA, which decides the kind of menu the pop-up gets.
    m_worktreeOptions = options;
    updateRightWorktreeSegmentTitle();
    refreshWorktreeStagedStatus();
    updateLeftWorktreeSegmentVisibility();
    updateWorktreePopupForSide(1);
    updateWorktreePopupForSide(2);
}

void TSLWelcomeRepositoryPickRefsController::updateRightWorktreeSegmentTitle()
{
    if (!m_sideB.segmentedControl)
        return;
    // The segment is looked up by its tag and only renamed, so the pick keeps the value
    // WorktreePick under either title. With fewer than two worktrees there is nothing to choose
    // between but states of the working copy.
    const int index = m_sideB.segmentedControl->indexOfTag(WorktreePick);
    if (m_worktreeOptions.size() < 2)
        m_sideB.segmentedControl->setTitleOfSegment(index, WorkingCopySegmentTitle, WorkingCopySegmentToolTip);
    else
        m_sideB.segmentedControl->setTitleOfSegment(index, WorktreeSegmentTitle, WorktreeSegmentToolTip);
}

// Side A offers worktrees only when there are at least two. The segment count tells whether the
// control already has the wanted shape, so repeated calls with an unchanged situation do nothing
// and leave the user's pick alone.
void TSLWelcomeRepositoryPickRefsController::updateLeftWorktreeSegmentVisibility()
{
    TSLSegmentedKindControl *control = m_sideA.segmentedControl;
    if (!control)
        return;
    // Read before setSegments replaces the segments, so that the same kind can be selected again
    // afterwards.
    const qint64 selected = control->selectedTag();
    if (m_worktreeOptions.size() >= 2 && control->segmentCount() < 3) {
        control->setSegments({{ReferenceSegmentTitle, ReferencePick, {}},
                              {CommitSegmentTitle, CommitPick, {}},
                              {WorktreeSegmentTitle, WorktreePick, {}}});
        // The list passed above says nothing about enabled segments, so the state of Reference is
        // applied again. Without a controller, for instance while side A shows a worktree menu,
        // the segment is disabled.
        control->setSegmentEnabled(0, m_sideA.popUpButtonController && m_sideA.popUpButtonController->hasEntries());
        control->selectSegmentWithTag(selected);
    } else if (m_worktreeOptions.size() < 2 && control->segmentCount() >= 3) {
        if (m_refPickA == WorktreePick) {
            // The reference controller of side A comes back with the switch; it decides whether there are references.
            m_refPickA = ReferencePick;
            // With m_refPickA already switched, this call drops the worktree menu and creates the
            // reference controller. Only then can hasEntries() be asked; if there is nothing to
            // choose, side A falls back to a commit.
            updateWorktreePopupForSide(1);
            if (!m_sideA.popUpButtonController || !m_sideA.popUpButtonController->hasEntries())
                m_refPickA = CommitPick;
        }
        control->setSegments({{ReferenceSegmentTitle, ReferencePick, {}}, {CommitSegmentTitle, CommitPick, {}}});
        // NothingPicked is -1 and is left alone, so shrinking the control does not make a first
        // choice for a side that has none yet.
        if (m_refPickA >= ReferencePick)
            updateToRefPick(m_refPickA, 1);
    }
}

// Asks for the state of the repository's own working copy. The outer callback may run off the main
// thread, so it only passes values on; members are touched inside the function posted to qApp,
// after the alive flag has been checked. A reply with 3 changed and 1 staged file is recorded as
// having both kinds of changes.
void TSLWelcomeRepositoryPickRefsController::updateStaged()
{
    if (!m_repository)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    // Taken now and carried with the request, so the reply is recorded for the folder that was
    // asked about.
    const QUrl url = repositoryWorkingCopyURL();
    m_repository->numberOfChangedFilesWithCompletion([this, alive, url](quint64, quint64 staged, quint64 changed) {
        QMetaObject::invokeMethod(qApp, [this, alive, url, staged, changed] {
            if (!alive.lock() || !*alive.lock())
                return;
            m_repositoryHasStagedChanges = staged > 0;
            m_worktreeStatus.recordReceived(url, changed > 0, staged > 0);
            updateWorktreePopupForSide(2);
        });
    });
}

// Requests a status only for worktrees not yet known, so rebuilding the options does not ask again
// for those already known. Each reply rebuilds side B's menu, because the modes it offers depend
// on the status.
void TSLWelcomeRepositoryPickRefsController::refreshWorktreeStagedStatus()
{
    for (const TSLWelcomePickRefsWorktreeOption &option : std::as_const(m_worktreeOptions)) {
        const QUrl url = TSLWorktreeChangeStatus::standardizedWorkingCopyURL(option.workingCopyURL);
        if (url.isEmpty() || m_worktreeStatus.isKnown(url))
            continue;
        // The presumption is recorded before the request starts, so that a reply overwrites it
        // however early it comes. In the opposite order a quick reply could be lost.
        m_worktreeStatus.presumeClean(url);
        // Capturing this relies on fetchChangeStatusForWorkingCopyURL, which runs the completion
        // for a requested status only while the picker is alive.
        fetchChangeStatusForWorkingCopyURL(url, [this, url](bool hasChanges, bool hasStaged) {
            m_worktreeStatus.recordReceived(url, hasChanges, hasStaged);
            updateWorktreePopupForSide(2);
        });
    }
}

// Reduces the file counts to two flags and delivers them through qApp. An empty URL is answered at
// once, before the call returns, with no changes; callers must expect the completion to run in
// either way.
void TSLWelcomeRepositoryPickRefsController::fetchChangeStatusForWorkingCopyURL(
    const QUrl &url, std::function<void(bool, bool)> completion)
{
    const QUrl standardized = TSLWorktreeChangeStatus::standardizedWorkingCopyURL(url);
    if (standardized.isEmpty()) {
        completion(false, false);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    TSLGitRepository::numberOfChangedFilesForWorktreeURL(
        standardized, [alive, completion = std::move(completion)](quint64, quint64 staged, quint64 changed) {
            QMetaObject::invokeMethod(qApp, [alive, completion, staged, changed] {
                // Holds the flag in a local pointer for both the test and the completion, so it
                // cannot expire between the two.
                const std::shared_ptr<bool> living = alive.lock();
                if (living && *living)
                    completion(changed > 0, staged > 0);
            });
        });
}

// Finds the option whose stored URL equals the standardized one. An empty URL never matches, and
// the result carries no mode, as side A needs it.
std::optional<TSLWelcomePickRefsWorktreeOption>
TSLWelcomeRepositoryPickRefsController::worktreeOptionForURL(const QUrl &url) const
{
    const QUrl standardized = TSLWorktreeChangeStatus::standardizedWorkingCopyURL(url);
    for (const TSLWelcomePickRefsWorktreeOption &option : m_worktreeOptions) {
        if (!standardized.isEmpty() && option.workingCopyURL == standardized)
            return option;
    }
    return std::nullopt;
}

// Sets the mode on the returned copy, leaving the list without modes. Side B's items carry a mode
// and equality includes it, so a lookup meant to match one of them has to use this overload.
std::optional<TSLWelcomePickRefsWorktreeOption>
TSLWelcomeRepositoryPickRefsController::worktreeOptionForURL(const QUrl &url, qint64 mode) const
{
    std::optional<TSLWelcomePickRefsWorktreeOption> option = worktreeOptionForURL(url);
    if (option)
        option->worktreeMode = mode;
    return option;
}

// Returns nothing for headers and separators, which have no data, and for the two-entry menu,
// whose items hold a number that does not convert to an option.
std::optional<TSLWelcomePickRefsWorktreeOption>
TSLWelcomeRepositoryPickRefsController::optionOfItem(const QAction *item) const
{
    if (!item || !item->data().canConvert<TSLWelcomePickRefsWorktreeOption>())
        return std::nullopt;
    return item->data().value<TSLWelcomePickRefsWorktreeOption>();
}

// Reading the selection also stores it: the option shown by the button replaces the remembered
// one, and for side B its mode is copied to m_worktreeDetailModeB. If the selected item holds no
// option, as with references or the two-entry menu, the remembered option is returned.
std::optional<TSLWelcomePickRefsWorktreeOption>
TSLWelcomeRepositoryPickRefsController::selectedWorktreeOptionForSide(int number)
{
    Side &s = side(number);
    const QAction *selected = s.popUpButton ? s.popUpButton->selectedItem() : nullptr;
    if (const std::optional<TSLWelcomePickRefsWorktreeOption> option = optionOfItem(selected)) {
        if (number == 2 && option->worktreeMode)
            m_worktreeDetailModeB = *option->worktreeMode;
        s.selectedWorktreeOption = option;
        return option;
    }
    return s.selectedWorktreeOption;
}

// Only remembers the option; the pop-up shows it after the next updateWorktreePopupForSide. The
// range check matters because side() maps any number other than 1 to side B.
void TSLWelcomeRepositoryPickRefsController::setSelectedWorktreeOption(
    const std::optional<TSLWelcomePickRefsWorktreeOption> &option, int number)
{
    if (number == 1 || number == 2)
        side(number).selectedWorktreeOption = option;
}

// Like the read in selectedWorktreeOptionForSide, but without storing anything. The stored mode
// answers when the selected item has no option, as in the two-entry menu.
qint64 TSLWelcomeRepositoryPickRefsController::effectiveWorktreeDetailModeB() const
{
    const QAction *selected = m_sideB.popUpButton ? m_sideB.popUpButton->selectedItem() : nullptr;
    if (const std::optional<TSLWelcomePickRefsWorktreeOption> option = optionOfItem(selected);
        option && option->worktreeMode)
        return *option->worktreeMode;
    return m_worktreeDetailModeB;
}

// Gives a side's pop-up the contents that fit its pick: a reference controller, the two-entry menu
// of changes, or the list of worktrees. It is called again after new options and after status
// replies, so it rebuilds the menu and then restores the remembered choice as far as the new items
// allow. Before the view is loaded it does nothing.
void TSLWelcomeRepositoryPickRefsController::updateWorktreePopupForSide(int number)
{
    if ((number != 1 && number != 2) || !isViewLoaded())
        return;
    Side &s = side(number);
    const qint64 pick = number == 1 ? m_refPickA : m_refPickB;
    if (pick != WorktreePick) {
        // A late status reply must not start a reference the user chose over again.
        if (s.popUpButtonController && s.popUpButton->popUpMenu() && !s.worktreeMenu)
            return;
        delete s.popUpButtonController;
        s.worktreeMenu.reset();
        s.popUpButtonController = new TSLGitReferencePopUpButtonController(s.popUpButton, m_repository, true, this);
        s.popUpButtonController->setDelegate(this);
        return;
    }
    // The reference controller goes first, so that it and the worktree menu do not both manage the
    // same button. Deleting a null pointer is harmless when a worktree menu was already shown.
    delete s.popUpButtonController;
    auto menu = std::make_unique<QMenu>(WorktreesMenuTitle);
    const QHash<QString, int> titleCounts = worktreeBaseTitleCounts();
    const QUrl repositoryURL = repositoryWorkingCopyURL();
    const QColor tint = QApplication::palette().color(QPalette::Text);

    if (number == 2 && usesLegacyWorkingCopyMenuForSideB()) {
        const bool hasStaged = m_worktreeStatus.hasStagedChanges(repositoryURL);
        QAction *all = menu->addAction(AllChangesTitle);
        // The bare mode number is what workingCopyDetailAction reads back with toLongLong().
        all->setData(qint64(WorkingCopyMode));
        QAction *staged = menu->addAction(OnlyStagedChangesTitle);
        staged->setData(qint64(StagedMode));
        staged->setEnabled(hasStaged);
        connect(menu.get(), &QMenu::triggered, this, [this](QAction *item) {
            m_sideB.popUpButton->selectItem(item);
            workingCopyDetailAction();
        });
        s.popUpButton->setPopUpMenu(menu.get());
        // An edited staged comparison keeps its mode until the status says there is nothing staged.
        if (m_worktreeDetailModeB == StagedMode && !hasStaged && m_worktreeStatus.hasReceivedStatus(repositoryURL))
            m_worktreeDetailModeB = WorkingCopyMode;
        s.popUpButton->selectItem(m_worktreeDetailModeB == StagedMode ? staged : all);
        // The items of this menu carry no option, so the matching one is stored here for
        // selectedWorktreeOptionForSide to return.
        if (const auto option = worktreeOptionForURL(repositoryURL, m_worktreeDetailModeB))
            m_sideB.selectedWorktreeOption = option;
        // Replacing the owner destroys the previous menu, which is why it happens after the button
        // has been given the new one.
        s.worktreeMenu = std::move(menu);
        return;
    }

    for (qsizetype index = 0; index < m_worktreeOptions.size(); ++index) {
        const TSLWelcomePickRefsWorktreeOption &option = m_worktreeOptions.at(index);
        const QString displayTitle = displayTitleForWorktreeOption(option, titleCounts);
        if (number == 1) {
            QAction *item = menu->addAction(
                worktreeMenuIconForMainWorktree(option.descriptor && option.descriptor->mainWorktree), displayTitle);
            item->setData(QVariant::fromValue(option));
            item->setToolTip(leftWorktreeTooltipForOption(option));
            continue;
        }
        // Section headers are disabled items that never get selected.
        QAction *header = menu->addAction(displayTitle);
        header->setEnabled(false);
        header->setToolTip(QStringLiteral("Worktree at\n%1").arg(pickRefsOptionPath(option)));
        // A worktree without known changes offers only HEAD. If the first of three worktrees has
        // changes and the others do not, the menu shows a header with three modes and a separator,
        // then two headers with HEAD alone.
        QList<qint64> modes{HEADMode};
        if (m_worktreeStatus.hasChanges(option.workingCopyURL))
            modes = {HEADMode, WorkingCopyMode, StagedMode};
        for (qint64 mode : modes) {
            // The item carries a copy with its mode, so three items of one worktree remain
            // distinct when compared with the remembered choice.
            TSLWelcomePickRefsWorktreeOption moded = option;
            moded.worktreeMode = mode;
            QIcon icon = mode == HEADMode
                ? worktreeMenuIconForMainWorktree(option.descriptor && option.descriptor->mainWorktree)
                : QIcon(TSLSymbolImage::pixmapForSymbol(
                    mode == StagedMode ? QStringLiteral("plus.circle") : QStringLiteral("folder"), 14, tint));
            QAction *item = menu->addAction(icon, QStringLiteral("    ") + modeLabelForWorktreeDetailMode(mode));
            item->setData(QVariant::fromValue(moded));
            item->setToolTip(rightWorktreeTooltipForOption(option, mode));
            if (mode == StagedMode)
                item->setEnabled(m_worktreeStatus.hasStagedChanges(option.workingCopyURL));
        }
        if (modes.size() >= 2 && index + 1 < m_worktreeOptions.size())
            menu->addSeparator();
    }
    connect(menu.get(), &QMenu::triggered, this, [this, number](QAction *item) {
        side(number).popUpButton->selectItem(item);
        if (number == 2)
            workingCopyDetailAction();
        else
            selectedWorktreeOptionForSide(1);
    });
    s.popUpButton->setPopUpMenu(menu.get());

    // A remembered choice is kept; otherwise the repository's own worktree is proposed, on side B
    // in the current mode.
    std::optional<TSLWelcomePickRefsWorktreeOption> selected = s.selectedWorktreeOption;
    if (!selected) {
        selected = number == 2 ? worktreeOptionForURL(repositoryURL, m_worktreeDetailModeB)
                               : worktreeOptionForURL(repositoryURL);
        s.selectedWorktreeOption = selected;
    }
    if (number == 2 && selected && selected->worktreeMode == StagedMode
        && !m_worktreeStatus.hasStagedChanges(selected->workingCopyURL)
        && m_worktreeStatus.hasReceivedStatus(selected->workingCopyURL)) {
        // Once a status confirms that nothing is staged, the choice moves to the nearest mode
        // still offered: the working copy if other changes remain, otherwise HEAD.
        const qint64 mode = m_worktreeStatus.hasChanges(selected->workingCopyURL) ? WorkingCopyMode : HEADMode;
        selected = worktreeOptionForURL(selected->workingCopyURL, mode);
        s.selectedWorktreeOption = selected;
        m_worktreeDetailModeB = mode;
    }
    QAction *chosen = nullptr;
    for (QAction *item : menu->actions()) {
        // The test of selected keeps an empty choice from equalling a header, whose option is
        // empty too. Equality covers title, folder, descriptor and mode, so a remembered option
        // whose title has since changed does not match and the fallback below applies.
        if (selected && optionOfItem(item) == selected) {
            chosen = item;
            break;
        }
    }
    if (!chosen) {
        for (QAction *item : menu->actions()) {
            // Takes the first enabled item that holds an option, which skips headers and a
            // disabled Staged entry.
            if (item->isEnabled() && optionOfItem(item)) {
                chosen = item;
                break;
            }
        }
    }
    if (chosen) {
        s.popUpButton->selectItem(chosen);
        s.selectedWorktreeOption = optionOfItem(chosen);
    }
    // Must come before the final call of this method, because
    // applyClosedDisplayTitleForWorktreePopupIfNeeded returns early while side B owns no worktree
    // menu.
    s.worktreeMenu = std::move(menu);
    if (number != 2)
        return;
    const std::optional<TSLWelcomePickRefsWorktreeOption> current = selectedWorktreeOptionForSide(2);
    if (current && current->worktreeMode) {
        m_worktreeDetailModeB = *current->worktreeMode;
    } else if (!current) {
        // Reached only if neither the button nor the remembered option gives a worktree. The
        // option is stored before the rebuild, so the nested call starts with a choice; if the
        // lookup finds nothing, as with an empty list, there is no rebuild.
        const qint64 mode = m_worktreeStatus.hasChanges(repositoryURL) ? WorkingCopyMode : HEADMode;
        if (const auto option = worktreeOptionForURL(repositoryURL, mode)) {
            m_sideB.selectedWorktreeOption = option;
            m_worktreeDetailModeB = mode;
            updateWorktreePopupForSide(2);
            return;
        }
    }
    QMenu *installed = s.worktreeMenu.get();
    // The selected item bears a long title while the menu is closed. Opening restores the short,
    // indented mode labels, since the header above already names the worktree; hiding applies the
    // long title again.
    connect(installed, &QMenu::aboutToShow, this, [this, installed] {
        for (QAction *item : installed->actions()) {
            if (const auto option = optionOfItem(item); option && option->worktreeMode)
                item->setText(QStringLiteral("    ") + modeLabelForWorktreeDetailMode(*option->worktreeMode));
        }
    });
    connect(installed, &QMenu::aboutToHide, this,
            &TSLWelcomeRepositoryPickRefsController::applyClosedDisplayTitleForWorktreePopupIfNeeded);
    applyClosedDisplayTitleForWorktreePopupIfNeeded();
}

// Makes the closed button say both the mode and the worktree, for example "Staged • app (Main)",
// by rewriting the selected item's text. The other items first get their short labels back,
// because the previously selected one may still have its long title.
void TSLWelcomeRepositoryPickRefsController::applyClosedDisplayTitleForWorktreePopupIfNeeded()
{
    if (usesLegacyWorkingCopyMenuForSideB() || m_refPickB != WorktreePick || !m_sideB.worktreeMenu)
        return;
    const QHash<QString, int> counts = worktreeBaseTitleCounts();
    for (QAction *item : m_sideB.worktreeMenu->actions()) {
        if (const auto option = optionOfItem(item); option && option->worktreeMode)
            item->setText(QStringLiteral("    ") + modeLabelForWorktreeDetailMode(*option->worktreeMode));
    }
    QAction *selected = m_sideB.popUpButton->selectedItem();
    const auto option = optionOfItem(selected);
    if (!option)
        return;
    const QString label = modeLabelForWorktreeDetailMode(option->worktreeMode.value_or(WorkingCopyMode));
    const QString title = displayTitleForWorktreeOption(*option, counts);
    if (!label.isEmpty() && !title.isEmpty())
        selected->setText(QStringLiteral("%1 • %2").arg(label, title));
    // Selects the same item again after the change of text, so the button is handed the item with
    // its new title.
    m_sideB.popUpButton->selectItem(selected);
}

// Runs after the user picks an item on side B and copies that choice into the stored option and
// mode. The menu handlers select the item first, because the choice is read back from the button.
// A side B that no longer compares a worktree is left untouched.
void TSLWelcomeRepositoryPickRefsController::workingCopyDetailAction()
{
    if (m_refPickB != WorktreePick)
        return;
    QAction *selected = m_sideB.popUpButton->selectedItem();
    if (usesLegacyWorkingCopyMenuForSideB()) {
        if (!selected)
            return;
        // Here the item's data is the mode itself. The option is then looked up with that mode, so
        // the stored mode and the stored option agree.
        m_worktreeDetailModeB = selected->data().toLongLong();
        if (const auto option = worktreeOptionForURL(repositoryWorkingCopyURL(), m_worktreeDetailModeB))
            m_sideB.selectedWorktreeOption = option;
        return;
    }
    if (const auto option = optionOfItem(selected)) {
        m_sideB.selectedWorktreeOption = option;
        if (option->worktreeMode)
            m_worktreeDetailModeB = *option->worktreeMode;
    }
    applyClosedDisplayTitleForWorktreePopupIfNeeded();
}
