/*
 * Shows one history entry as a two-line row: author, date, references and hash chip above, message
 * and commit count below. setHistoryItem stores the entry and updateUI rewrites the row from it,
 * so nothing of the previous entry remains; updateUI also runs when the view has loaded. A click
 * on the row and the hash chip's details request both end in showDetailAction, which toggles a
 * popover. The chip's other requests reach the commit's repository for its working copy or its
 * user settings.
 */
#include "TSLHistoryItemViewController.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "TSLAnalytics.h"
#include "TSLClickActionView.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLGlassChip.h"
#include "TSLRefsViewController.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"
#include "TSWindowController.h"
#include "VLDateAdditions.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TSLHistoryItemViewController::TSLHistoryItemViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSLHistoryItemViewController::~TSLHistoryItemViewController() = default;

TSLRefsViewController *TSLHistoryItemViewController::refsViewController() const
{
    return m_refsViewController;
}

TSLGitCommitDetailViewController *TSLHistoryItemViewController::detailViewController() const
{
    return m_detailViewController;
}

TSLClickActionView *TSLHistoryItemViewController::clickView()
{
    return qobject_cast<TSLClickActionView *>(view());
}

void TSLHistoryItemViewController::loadView()
{
    // The root is itself the click view, so viewDidLoad can attach the row's click action to it
    // through clickView.
    auto *root = new TSLClickActionView();
    root->setAttribute(Qt::WA_StyledBackground);
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(8, 4, 8, 4);
    rootLayout->setSpacing(2);

    m_topRowStack = new QWidget(root);
    m_topRowLayout = new QHBoxLayout(m_topRowStack);
    m_topRowLayout->setContentsMargins(0, 0, 0, 0);
    m_topRowLayout->setSpacing(6);
    m_authorLabel = new QLabel(m_topRowStack);
    QFont bold = m_authorLabel->font();
    bold.setBold(true);
    m_authorLabel->setFont(bold);
    m_topRowLayout->addWidget(m_authorLabel);
    m_dateLabel = new QLabel(m_topRowStack);
    m_topRowLayout->addWidget(m_dateLabel);
    // The trailing group (references, then the hash chip) starts after the stretch.
    m_topRowLayout->addStretch(1);
    m_hashView = new TSLCommitHashView(m_topRowStack);
    m_topRowLayout->addWidget(m_hashView);
    rootLayout->addWidget(m_topRowStack);

    auto *messageRow = new QHBoxLayout();
    messageRow->setSpacing(6);
    m_messageLabel = new QLabel(root);
    // Commit messages are free text; plain format keeps anything that looks like markup from being
    // rendered.
    m_messageLabel->setTextFormat(Qt::PlainText);
    // With the width hint ignored, a long message is cut off at the row's edge instead of widening
    // the row.
    m_messageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    messageRow->addWidget(m_messageLabel, 1);
    m_historyStack = new QWidget(root);
    auto *historyLayout = new QHBoxLayout(m_historyStack);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->setSpacing(2);
    m_historyButton = new QToolButton(m_historyStack);
    m_historyButton->setAutoRaise(true);
    m_historyButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("clock")));
    historyLayout->addWidget(m_historyButton);
    m_historyCountLabel = new QLabel(m_historyStack);
    historyLayout->addWidget(m_historyCountLabel);
    messageRow->addWidget(m_historyStack);
    rootLayout->addLayout(messageRow);
    setView(root);
}

void TSLHistoryItemViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_hashView->setControlSize(2);
    m_hashView->setDelegate(this);
    // The history group stays hidden until setNumberOfCommits is given a count above zero.
    m_historyStack->hide();
    TSLClickActionView *root = clickView();
    root->setClickTarget(this);
    // The action captures nothing and finds the controller through the target it is handed; the
    // cast makes it do nothing for a target of another kind.
    root->setClickAction([](QObject *target, TSLClickActionView *) {
        if (auto *controller = qobject_cast<TSLHistoryItemViewController *>(target))
            controller->showDetailAction();
    });
    updateUI();
}

QObject *TSLHistoryItemViewController::document() const
{
    // The const_cast is there because view() is not a const method. A row whose view belongs to no
    // window controller has no document.
    TSWindowController *controller
        = windowControllerForWidget(const_cast<TSLHistoryItemViewController *>(this)->view());
    return controller ? controller->shownDocument() : nullptr;
}

void TSLHistoryItemViewController::setHistoryItem(const std::optional<TSLGitHistoryItem> &item)
{
    // Commits are compared by pointer in addition to the items, so an equal item that now carries
    // another commit object, for example one where there was none, still refreshes the row. Two
    // empty values count as the same, and the test of item guards both dereferences.
    const bool same = item.has_value() == m_historyItem.has_value()
        && (!item || (*item == *m_historyItem && item->commit() == m_historyItem->commit()));
    if (same)
        return;
    m_historyItem = item;
    updateUI();
}

void TSLHistoryItemViewController::updateUI()
{
    // Makes sure the labels exist, since this can be reached before anything has asked for the
    // view.
    view();
    m_dateColor = tertiaryLabelColor();
    QString author, authorToolTip, message, dateToolTip;
    QDateTime date;
    std::shared_ptr<TSLGitCommit> commit;
    std::shared_ptr<TSLGitRepositoryUserSettings> settings;
    const TSLGitHistoryItem::Type type = m_historyItem ? m_historyItem->type() : TSLGitHistoryItem::Type(0);
    // A commit item that has no commit object takes the other branch, where it matches no patch
    // and leaves the row blank.
    if (type == TSLGitHistoryItem::Commit && m_historyItem->commit()) {
        commit = m_historyItem->commit();
        author = commit->authorName();
        authorToolTip = QStringLiteral("%1 <%2>").arg(commit->authorName(), commit->authorEmail());
        message = commit->message();
        // The date is the committer's although the name is the author's; the two can differ, for
        // example after a rebase.
        date = commit->committerDate();
        dateToolTip = TSLGitFormatters::fullGitDateFormatter().stringFromDate(date);
        settings = commit->repository() ? commit->repository()->userSettings() : nullptr;
        configureReferences(commit);
    } else {
        // A patch has no commit to ask, so its date is the modification time of its file. If the
        // file does not exist, that time is invalid and the date label stays empty.
        if (type == TSLGitHistoryItem::Patch) {
            author = WorkingCopyAuthor;
            message = PatchMessage;
            if (!m_historyItem->fileURL().isEmpty())
                date = QFileInfo(m_historyItem->fileURL().toLocalFile()).lastModified();
        }
        configureReferences(nullptr);
    }
    QString dateText;
    // Today's entries get their own format and the secondary label colour; older ones keep the
    // tertiary colour set at the top.
    if (date.isValid() && isToday(date)) {
        dateText = TSLGitFormatters::shortGitTodayDateFormatter().stringFromDate(date);
        m_dateColor = secondaryLabelColor();
    } else if (date.isValid()) {
        dateText = TSLGitFormatters::shortGitDateFormatter().stringFromDate(date);
    }
    // For a patch or an empty row this passes null, which takes the previous entry's commit away
    // from the chip. The link name is likewise empty when the commit has no repository or no
    // settings.
    m_hashView->setCommit(commit);
    m_hashView->setLinkName(settings ? settings->accountName() : QString());
    m_authorLabel->setText(author);
    m_authorLabel->setToolTip(authorToolTip);
    m_dateLabel->setText(dateText);
    m_dateLabel->setToolTip(dateToolTip);
    QPalette datePalette = m_dateLabel->palette();
    datePalette.setColor(QPalette::WindowText, m_dateColor);
    m_dateLabel->setPalette(datePalette);
    // One line: the message's first line, the whole message as tool tip.
    m_messageLabel->setText(message.section(QLatin1Char('\n'), 0, 0));
    m_messageLabel->setToolTip(message);
    // Starts from the application font each time rather than from the label's own, so repeated
    // updates do not shrink the text further. A 13-point font gives 11.
    QFont messageFont = QApplication::font();
    messageFont.setPointSizeF(messageFont.pointSizeF() * 11.0 / 13.0);
    messageFont.setWeight(QFont::Normal);
    m_messageLabel->setFont(messageFont);
}

void TSLHistoryItemViewController::configureReferences(const std::shared_ptr<TSLGitCommit> &commit)
{
    const QStringList names = commit ? commit->referenceNames() : QStringList();
    if (names.isEmpty()) {
        // Deleting the widget also takes it out of the top row's layout, so no gap is left where
        // the references were.
        delete m_refsViewController;
        return;
    }
    // Built for the first commit that has references and then reused. Inserting at the hash chip's
    // index pushes the chip back: with author 0, date 1, stretch 2 and chip 3, the references take
    // 3 and the chip moves to 4.
    if (!m_refsViewController) {
        m_refsViewController = new TSLRefsViewController(m_topRowStack);
        m_refsViewController->setShowRemoteRefs(false);
        m_refsViewController->setOverallAlignment(Qt::AlignTrailing);
        m_refsViewController->setRefsOrientation(Qt::Horizontal);
        m_refsViewController->setRefsAlignment(Qt::AlignVCenter);
        // First of the trailing group: just after the stretch.
        m_topRowLayout->insertWidget(m_topRowLayout->indexOf(m_hashView), m_refsViewController);
    }
    m_refsViewController->configureForCommit(commit, names, QString(), 2);
}

void TSLHistoryItemViewController::setNumberOfCommits(quint64 count)
{
    if (count == m_numberOfCommits)
        return;
    m_numberOfCommits = count;
    view();
    // A count of 0 hides the whole group, 1 shows the button alone, and 5 shows the button with
    // the number beside it.
    m_historyStack->setHidden(count == 0);
    m_historyCountLabel->setHidden(count <= 1);
    // The format carries a printf-style placeholder, which QString::arg would not fill, so it is
    // replaced as text.
    if (count > 1)
        m_historyCountLabel->setText(QString(CommitCountFormat).replace(QLatin1String("%lu"), QString::number(count)));
}

void TSLHistoryItemViewController::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, color);
    view()->setPalette(palette);
    // An invalid colour turns the filling off, so the row shows what lies behind it again.
    view()->setAutoFillBackground(color.isValid());
}

void TSLHistoryItemViewController::showDetailAction()
{
    // Patches and empty rows have no commit and therefore open no details.
    if (!m_historyItem || !m_historyItem->commit())
        return;
    if (!m_detailViewController)
        m_detailViewController
            = TSLGitCommitDetailViewControllerFactory::newDetailViewController(nullptr, nullptr, this);
    // The controller is kept between clicks, so document and item are handed over anew each time;
    // the row may show another entry or sit in another window by now.
    m_detailViewController->setParentDocument(document());
    m_detailViewController->setItem(m_historyItem);
    // A click while the popover is open closes it, and returning here keeps that click from being
    // tracked as an opening.
    if (m_detailViewController->popoverPresented()) {
        m_detailViewController->dismissPopover();
        return;
    }
    const QRect rect = view()->rect().adjusted(PopoverInset, PopoverInset, -PopoverInset, -PopoverInset);
    m_detailViewController->presentInPopover(rect, view(), TSLPopover::MinYEdge, TSLPopover::SemiTransient);
    TSLAnalytics::sharedAnalytics().trackShowHistoryCommitDetailsFrom(AnalyticsSource);
}

void TSLHistoryItemViewController::hashViewShowDetailsForCommit(TSLCommitHashView &,
                                                                const std::shared_ptr<TSLGitCommit> &)
{
    // The chip sits in this row and shows its commit, so the row's own item is used and the
    // arguments are not needed.
    showDetailAction();
}

void TSLHistoryItemViewController::hashViewOpenChangesetForCommitHashes(TSLCommitHashView &, const QStringList &hashes)
{
    // The hashes come from the chip, but the working copy they are looked up in comes from the
    // row's commit. Without a commit or its repository there is nowhere to look, so the request is
    // dropped.
    const std::shared_ptr<TSLGitCommit> commit = m_historyItem ? m_historyItem->commit() : nullptr;
    if (!commit || !commit->repository())
        return;
    TSLGitCommit::openChangesetForRevisions(commit->repository()->workingCopyURL(), hashes);
}

// The address comes from the repository's own settings file, so only web links open.
void TSLHistoryItemViewController::hashViewOpenLinkForCommit(TSLCommitHashView &view,
                                                             const std::shared_ptr<TSLGitCommit> &commit)
{
    // The settings are taken from the repository of the chip's own commit, while the address is
    // built for the commit passed in. A repository without settings opens nothing.
    const std::shared_ptr<TSLGitCommit> &chipCommit = view.commit();
    if (!commit || !chipCommit || !chipCommit->repository())
        return;
    if (const std::shared_ptr<TSLGitRepositoryUserSettings> settings = chipCommit->repository()->userSettings())
        openChipWebLink(settings->urlForCommit(*commit));
}
