/*
 * Fills the section headers of the detail page and runs the worktree and reference controls in
 * them. configureHeaderView() clears a header of its earlier controls, builds those its section
 * needs and keeps them in members, which the update methods then fill. Picking a worktree switches
 * the repository over, reloads what depends on the working copy and ends by configuring the
 * headers again. The title helpers turn worktree descriptors into names that can be told apart in
 * the list.
 */
#include "TSLWelcomeRepositoryDetailViewController.h"

#include "TSLGitRepository.h"
#include "TSLPopUpButton.h"
#include "TSLRecentDocumentsManager.h"
#include "TSLRecentGitRepositoryManager.h"
#include "TSLWelcomeRepositoryDetailCells.h"
#include "VLStringAdditions.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// The path of a local URL with the home folder as "~"; empty for none.
static QString worktreeTildePath(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return QString();
    return stringByAbbreviatingWithTildeInPath(QDir::cleanPath(url.toLocalFile()));
}

static QString worktreeFolderName(const QUrl &url)
{
    // Cleaning the path drops a trailing slash, without which the name would be empty:
    // "/work/app/" gives "app".
    return url.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName();
}

// Prefers the short folder name and turns to the path where that name would say little. For a
// repository named "App", a linked worktree at ~/src/app-fix is titled "app-fix", while one at
// ~/tmp/app is titled "~/tmp/app", as letter case is ignored. The main worktree also gets its
// path. Without a working copy folder name, the folder of the git directory is used.
QString TSLWelcomeRepositoryDetailViewController::titleForWorktreeDescriptor(const TGIWorktreeDescriptor &descriptor,
                                                                             const QString &repositoryName)
{
    const QString path = worktreeTildePath(descriptor.workingCopyURL);
    const QString name = worktreeFolderName(descriptor.workingCopyURL);
    const bool namedAsRepository
        = !name.isEmpty() && !repositoryName.isEmpty() && name.compare(repositoryName, Qt::CaseInsensitive) == 0;
    if ((descriptor.mainWorktree || namedAsRepository) && !path.isEmpty())
        return path;
    return name.isEmpty() ? worktreeFolderName(descriptor.gitDirURL) : name;
}

QStringList
TSLWelcomeRepositoryDetailViewController::worktreeItemTitles(const QList<TGIWorktreeDescriptor> &descriptors,
                                                             const QString &repositoryName)
{
    // Titles are counted in a first pass, because whether one needs its parent folder depends on
    // all the others.
    QHash<QString, int> counts;
    for (const TGIWorktreeDescriptor &descriptor : descriptors)
        ++counts[titleForWorktreeDescriptor(descriptor, repositoryName)];
    QStringList titles;
    for (const TGIWorktreeDescriptor &descriptor : descriptors) {
        QString title = titleForWorktreeDescriptor(descriptor, repositoryName);
        const QString parent = descriptor.workingCopyURL.isEmpty()
            ? QString()
            : stringByAbbreviatingWithTildeInPath(
                QFileInfo(QDir::cleanPath(descriptor.workingCopyURL.toLocalFile())).path());
        // Two worktrees titled "fix" in ~/a and ~/b become "fix - ~/a" and "fix - ~/b". The count
        // is looked up under the bare title, so this has to come before the suffix is added.
        if (counts.value(title) >= 2 && !parent.isEmpty())
            title = QStringLiteral("%1 - %2").arg(title, parent);
        if (descriptor.mainWorktree && !title.endsWith(MainWorktreeSuffix))
            title += MainWorktreeSuffix;
        // One title per descriptor in the same order; updateWorktreesPopUp() reads both lists with
        // one index.
        titles.append(title);
    }
    return titles;
}

QComboBox *TSLWelcomeRepositoryDetailViewController::worktreesPopUpButton() const
{
    return m_worktreesPopUpButton;
}

TSLPopUpButton *TSLWelcomeRepositoryDetailViewController::refsPopUpButton() const
{
    return m_refsPopUpButton;
}

QComboBox *TSLWelcomeRepositoryDetailViewController::createInlinePopUpButtonWithToolTip(const QString &toolTip)
{
    auto *popUp = new QComboBox;
    popUp->resize(160, 18);
    popUp->setToolTip(toolTip);
    popUp->setMinimumWidth(100);
    popUp->setMaximumWidth(300);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    popUp->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    popUp->addItem(CurrentWorktreeTitle);
    return popUp;
}

QLabel *TSLWelcomeRepositoryDetailViewController::createSingleWorktreeLabelField()
{
    auto *label = new QLabel;
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setMaximumWidth(340);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

// Runs when a header view is made and again each time its row is reloaded, so it has to work on a
// header that is already filled. Controls are built anew each time, while the title fields and the
// clear button belong to the header and are only set.
void TSLWelcomeRepositoryDetailViewController::configureHeaderView(TSLWelcomeRepositoryDetailHeaderCellView *header,
                                                                   const QString &section)
{
    static const QStringList accessories{WorktreePopupIdentifier, SingleWorktreeLabelIdentifier, RefsPopupIdentifier};
    // A header keeps no control of an earlier fill.
    for (QWidget *view : header->leadingViews()) {
        if (accessories.contains(view->objectName())) {
            header->stackView()->removeWidget(view);
            // The control may be the very sender of the signal that led here, as when a worktree
            // is picked, so it is hidden now and deleted once control is back in the event loop.
            view->hide();
            view->deleteLater();
        }
    }
    const std::shared_ptr<TSLGitRepository> repository = this->repository();
    const QString repositoryName = repository ? repository->displayName() : QString();
    QToolButton *clear = header->clearButtton();
    // Hidden for every section at first; only the recents section shows it again.
    clear->hide();
    if (section == CommonSection) {
        const QList<TGIWorktreeDescriptor> descriptors
            = repository ? repository->worktreeDescriptors() : QList<TGIWorktreeDescriptor>();
        // With fewer than two worktrees there is nothing to choose, so a plain label takes the
        // place of the popup.
        if (descriptors.size() < 2) {
            QLabel *label = createSingleWorktreeLabelField();
            label->setObjectName(SingleWorktreeLabelIdentifier);
            const QString path = repository ? worktreeTildePath(repository->workingCopyURL()) : QString();
            QString title
                = descriptors.isEmpty() ? QString() : titleForWorktreeDescriptor(descriptors.first(), repositoryName);
            // The title falls back in steps: the descriptor's title, then the working copy path,
            // then the fixed text.
            if (title.isEmpty())
                title = path.isEmpty() ? CurrentWorktreeTitle : path;
            label->setText(title);
            label->setToolTip(repository ? QDir::cleanPath(repository->workingCopyURL().toLocalFile()) : QString());
            m_singleWorktreeLabelField = label;
            header->addLeadingView(label);
        } else {
            QComboBox *popUp = createInlinePopUpButtonWithToolTip(WorktreePopupToolTip);
            popUp->setObjectName(WorktreePopupIdentifier);
            connect(popUp, &QComboBox::activated, this,
                    &TSLWelcomeRepositoryDetailViewController::worktreePopUpButtonDidChange);
            // The member has to be set before updateWorktreesPopUp(), which fills whatever popup
            // it points to.
            m_worktreesPopUpButton = popUp;
            header->addLeadingView(popUp);
            updateWorktreesPopUp();
        }
        header->primaryTitleField()->setText(CurrentStatusTitle);
        header->secondaryTitleField()->setText(CurrentStatusSecondaryTitle);
    } else if (section == RecentsSection) {
        header->primaryTitleField()->setText(RecentComparisonsTitle);
        // The format marks its argument with "%@", which QString::arg() does not know, so the mark
        // is replaced as text.
        header->secondaryTitleField()->setText(
            QString(RecentComparisonsSecondaryFormat).replace(QLatin1String("%@"), repositoryName));
        clear->show();
    } else if (section == CommitsSection) {
        // The title names the limit asked for, not the number of commits that were loaded.
        header->primaryTitleField()->setText(latestCommitsTitle(m_numberOfHistoryItemsToLoad));
        const bool resolved = m_commitHistory && m_commitHistory->resolvedReference();
        header->secondaryTitleField()->setText(resolved ? OnTitle : OnCurrentHEADTitle);
        auto *popUp = new TSLPopUpButton;
        popUp->setToolTip(RefsPopupToolTip);
        popUp->setMinimumWidth(100);
        popUp->setMaximumWidth(300);
        popUp->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        popUp->setObjectName(RefsPopupIdentifier);
        // Set before updateBranchesPopUp(), which builds its controller around this member.
        m_refsPopUpButton = popUp;
        header->addLeadingView(popUp);
        updateBranchesPopUp();
    } else {
        header->primaryTitleField()->clear();
        header->secondaryTitleField()->clear();
    }
    clear->setToolTip(QString(ClearRecentsToolTipFormat).replace(QLatin1String("%@"), repositoryName));
    // Drops the handler of the last fill. Without this, each refill would add one more, and a
    // single click would clear several times.
    clear->disconnect(this);
    // Clearing takes every recent comparison of this repository out of the recents.
    connect(clear, &QToolButton::clicked, this, [this] {
        for (const TSLRecentDocument::Pointer &document : std::as_const(m_recentDocuments))
            TSLRecentDocumentsManager::sharedManager().removeFromRecents(*document);
        recentDocumentsDidChange();
    });
}

// Refills the popup from the repository's present descriptors. Each item carries its descriptor's
// index as data, which worktreePopUpButtonDidChange() uses to find the worktree again.
void TSLWelcomeRepositoryDetailViewController::updateWorktreesPopUp()
{
    QComboBox *popUp = m_worktreesPopUpButton;
    const std::shared_ptr<TSLGitRepository> repository = this->repository();
    if (!popUp || !repository)
        return;
    popUp->clear();
    const QList<TGIWorktreeDescriptor> descriptors = repository->worktreeDescriptors();
    // With no descriptors the popup shows the current working copy as one disabled item that
    // carries no index.
    if (descriptors.isEmpty()) {
        const QString path = worktreeTildePath(repository->workingCopyURL());
        const QString title = path.isEmpty() ? CurrentWorktreeTitle : path;
        popUp->addItem(title);
        const QString fullPath = QDir::cleanPath(repository->workingCopyURL().toLocalFile());
        popUp->setItemData(0, repository->workingCopyURL().isEmpty() ? title : fullPath, Qt::ToolTipRole);
        popUp->setEnabled(false);
        popUp->adjustSize();
        return;
    }
    const QStringList titles = worktreeItemTitles(descriptors, repository->displayName());
    const QString active = repository->activeWorktreeID();
    // The first item stays selected when no descriptor has the active worktree's identifier.
    int selected = 0;
    for (int index = 0; index < descriptors.size(); ++index) {
        const TGIWorktreeDescriptor &descriptor = descriptors.at(index);
        // A worktree without a working copy folder is described by its git directory, as it is
        // when picked.
        const QUrl location = descriptor.workingCopyURL.isEmpty() ? descriptor.gitDirURL : descriptor.workingCopyURL;
        const QString path = QDir::cleanPath(location.toLocalFile());
        popUp->addItem(titles.at(index), QVariant::fromValue(index));
        popUp->setItemData(
            index,
            descriptor.mainWorktree ? QString(MainWorktreeToolTipFormat).replace(QLatin1String("%@"), path) : path,
            Qt::ToolTipRole);
        if (!active.isEmpty() && active == descriptor.worktreeID)
            selected = index;
    }
    // Selecting in code does not emit activated(), so filling the popup never switches the
    // worktree.
    popUp->setCurrentIndex(selected);
    popUp->setEnabled(descriptors.size() >= 2);
    popUp->adjustSize();
}

// Switches the repository to the picked worktree and rebuilds the page for it. The descriptors are
// read afresh, so the stored index is checked against the present list; an index out of range or a
// worktree without a location beeps and changes nothing.
void TSLWelcomeRepositoryDetailViewController::worktreePopUpButtonDidChange()
{
    QComboBox *popUp = m_worktreesPopUpButton;
    const std::shared_ptr<TSLGitRepository> repository = this->repository();
    const QList<TGIWorktreeDescriptor> descriptors
        = repository ? repository->worktreeDescriptors() : QList<TGIWorktreeDescriptor>();
    const QVariant data = popUp ? popUp->currentData() : QVariant();
    const int index = data.isValid() ? data.toInt() : -1;
    if (index < 0 || index >= descriptors.size()) {
        QApplication::beep();
        return;
    }
    const TGIWorktreeDescriptor descriptor = descriptors.at(index);
    const QUrl url = descriptor.workingCopyURL.isEmpty() ? descriptor.gitDirURL : descriptor.workingCopyURL;
    if (url.isEmpty()) {
        QApplication::beep();
        return;
    }
    // The repository can't be null here: without one the descriptors are empty and the range check
    // above has returned. Picking the active worktree again does no work.
    if (descriptor.worktreeID == repository->activeWorktreeID())
        return;
    // Activation comes first, since the comparisons and the commit history loaded below are built
    // from the repository's current state. The snapshot is rebuilt after both, and the headers
    // last; that also replaces the popup whose signal is being handled.
    repository->activateWorktreeForURL(url);
    TSLRecentGitRepositoryManager::sharedManager().addToRecents(repository);
    m_repositoriesEntry->refreshForCurrentWorktree();
    loadCommonMultiComparisons();
    loadCommitHistory();
    recentDocumentsDidChange();
    updateDataAnimated(false);
    updateCommonSectionHeaderAnimated(false);
    updateCommitsSectionHeaderAnimated(false);
}

void TSLWelcomeRepositoryDetailViewController::updateBranchesPopUp()
{
    if (!m_refsPopUpButton || !m_commitHistory)
        return;
    // Taken as a copy, because it may be replaced by HEAD below without touching the history.
    std::optional<TSLGitReference> reference = m_commitHistory->resolvedReference();
    const std::optional<TSLGitReference> &head = m_commitHistory->resolvedHeadReference();
    // A resolved head reference decides by itself whether HEAD is offered; only when there is none
    // yet is the worktree asked whether its HEAD is detached. If HEAD is offered and no reference
    // is resolved, HEAD becomes the selected one.
    const bool includeHEAD = head ? head->isHEAD() : (repository() && repository()->isActiveWorktreeDetachedHEAD());
    if (includeHEAD && !reference)
        reference = TSLGitReference(repository(), QStringLiteral("HEAD"));
    // One controller per button; the previous one may be handling its menu right now.
    if (m_refsPopUpButtonController)
        m_refsPopUpButtonController->deleteLater();
    auto *controller = new TSLGitReferencePopUpButtonController(m_refsPopUpButton, repository(), includeHEAD);
    controller->setSelectedReference(reference);
    controller->setDelegate(this);
    m_refsPopUpButtonController = controller;
}
