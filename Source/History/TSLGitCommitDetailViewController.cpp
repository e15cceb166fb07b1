/*
 * Fills a view with the details of one commit and keeps it in step with what is set. The setters
 * store an entry, an item or a commit and, once the view is loaded, run configureContent(), which
 * takes the first one present in that order. Changed files not yet known are requested there, and
 * the answer returns through changesArrived() and setCommitChanges() to updateFilesUI(). An event
 * filter on the view turns show and hide events into the appearance steps: showing refreshes the
 * content, hiding drops the references and the settings connection. The popover is made on demand
 * around the same view.
 */
#include "TSLGitCommitDetailViewController.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "PLMainThread.h"
#include "TSImageAdditions.h"
#include "TSLAnalytics.h"
#include "TSLChangeStatusDetailViewController.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryTableEntry.h"
#include "TSLGitNotifications.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLGlassChip.h"
#include "TSLGravatarService.h"
#include "TSLMarkdownFromCommitMessage.h"
#include "TSLMarkdownStyle.h"
#include "TSLMarkdownStyling.h"
#include "TSLRefsViewController.h"
#include "TSLSymbolImage.h"
#include "TSLWebPreviewWindowController.h"
#include "TSLWordElidingLabel.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The widths below follow from this one: 440 less two margins of 14 leaves 412 for the header and
// the message, and 412 less the avatar's 42 and the gap of 10 leaves 360 for the author's name.
constexpr int CommitDetailWidth = 440;
constexpr int CommitDetailMargin = 14;
constexpr int HeaderSpacing = 10;
// All the header leaves beside the avatar: a longer name would be cut by the popover's edge.
constexpr int AuthorNameWidth
    = CommitDetailWidth - 2 * CommitDetailMargin - TSLGitCommitDetailViewController::AvatarSize - HeaderSpacing;
constexpr int CommitDetailSymbolSize = 16;

// Each value goes into the leftmost placeholder still in the text, whichever kind it is: "Compare
// Commits %@ and %@" with "a1" and "b2" gives "Compare Commits a1 and b2". Values beyond the last
// placeholder are dropped, and placeholders without a value stay as they are.
QString commitDetailFormat(QString format, const QStringList &values)
{
    for (const QString &value : values) {
        const qsizetype at = format.indexOf(QLatin1String("%@"));
        const qsizetype ld = format.indexOf(QLatin1String("%ld"));
        if (at >= 0 && (ld < 0 || at < ld))
            format.replace(at, 2, value);
        else if (ld >= 0)
            format.replace(ld, 3, value);
    }
    return format;
}

// The text is escaped, so a folder named "a<b" shows as written instead of opening a tag. Both
// places are filled by one arg() call, so a "%1" within the text is not taken for a placeholder.
QString commitDetailSpan(const QString &text, const char *weight)
{
    return QStringLiteral("<span style=\"font-weight:%1\">%2</span>").arg(QLatin1String(weight), text.toHtmlEscaped());
}

// The folder of a relative path ("" at the top) and its name.
std::pair<QString, QString> commitDetailFolderAndName(const QString &path)
{
    // For "src/a/b.cpp" the last slash is at 5, which gives "src/a" and "b.cpp"; the slash itself
    // belongs to neither part.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {QString(), path};
    return {path.left(slash), path.mid(slash + 1)};
}

// A QLabel guesses the format of its text by default. Plain text is forced because these labels
// show file names and other outside text that may look like markup.
QLabel *commitDetailLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The row is a widget and not a bare layout, so a whole group such as the warning or the rename
// note can be hidden with one call. The layout comes back through the second argument, which must
// not be null.
QWidget *commitDetailRow(QWidget *parent, QHBoxLayout **layout)
{
    auto *row = new QWidget(parent);
    *layout = new QHBoxLayout(row);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(6);
    return row;
}

} // namespace

// Builds no widgets. The widget pointers stay null until loadView() has run, which is why the
// setters ask isViewLoaded() before they configure.
TSLGitCommitDetailViewController::TSLGitCommitDetailViewController(QObject *parent)
    : TSViewController(parent)
{
}

// m_popover is a QPointer: if the popover has already been destroyed elsewhere it reads as null,
// and the delete does nothing.
TSLGitCommitDetailViewController::~TSLGitCommitDetailViewController()
{
    // The popover holds the view; both go with the controller.
    delete m_popover;
}

// QPointer casts its stored QObject to the class it points at, which needs the full class; the
// header has only a forward declaration, so the body is here.
TSLRefsViewController *TSLGitCommitDetailViewController::refsViewController() const
{
    return m_refsViewController;
}

TSLGitCommitDetailView *TSLGitCommitDetailViewController::detailView()
{
    return qobject_cast<TSLGitCommitDetailView *>(view());
}

// Builds the widget tree without any content. viewDidLoad() and configureContent() use the widgets
// without null checks, the action row's included, so all of them must exist when this returns.
void TSLGitCommitDetailViewController::loadView()
{
    auto *root = new TSLGitCommitDetailView();
    root->setFixedWidth(CommitDetailWidth);
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(CommitDetailMargin, CommitDetailMargin, CommitDetailMargin, CommitDetailMargin);
    rootLayout->setSpacing(8);

    m_contentView = new QWidget(root);
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(6);

    QHBoxLayout *headerLayout = nullptr;
    QWidget *header = commitDetailRow(m_contentView, &headerLayout);
    headerLayout->setSpacing(HeaderSpacing);
    m_authorImageView = new QLabel(header);
    m_authorImageView->setFixedSize(AvatarSize, AvatarSize);
    m_authorImageView->setObjectName(QStringLiteral("authorImageView"));
    headerLayout->addWidget(m_authorImageView, 0, Qt::AlignTop);
    auto *nameAndDate = new QVBoxLayout();
    nameAndDate->setSpacing(2);
    m_authorLabel = new QLabel(header);
    m_authorLabel->setTextFormat(Qt::RichText);
    // Lets the label react to clicks on its link without making the text selectable. The label
    // does not open links by itself, so a click arrives at the handler below, which passes on mail
    // links and ignores other schemes.
    m_authorLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link is the one the application builds: a mail to the author.
    connect(m_authorLabel, &QLabel::linkActivated, this, [](const QString &link) {
        const QUrl url(link);
        if (url.scheme() == QLatin1String("mailto"))
            QDesktopServices::openUrl(url);
    });
    nameAndDate->addWidget(m_authorLabel);
    m_dateLabel = commitDetailLabel(header);
    nameAndDate->addWidget(m_dateLabel);
    m_hashView = new TSLCommitHashView(header);
    nameAndDate->addWidget(m_hashView, 0, Qt::AlignLeft);
    nameAndDate->addStretch();
    headerLayout->addLayout(nameAndDate);
    // Takes all the width its neighbours leave.
    m_refsViewContainer = new QWidget(header);
    m_refsViewContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *refsLayout = new QVBoxLayout(m_refsViewContainer);
    refsLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(m_refsViewContainer, 1);
    contentLayout->addWidget(header);

    QHBoxLayout *filesLayout = nullptr;
    QWidget *filesRow = commitDetailRow(m_contentView, &filesLayout);
    m_filesProgressIndicator = new QProgressBar(filesRow);
    // An equal minimum and maximum put the bar into its busy state, as there is no progress to
    // measure while the files are loaded.
    m_filesProgressIndicator->setRange(0, 0);
    m_filesProgressIndicator->setTextVisible(false);
    m_filesProgressIndicator->setFixedSize(16, 16);
    filesLayout->addWidget(m_filesProgressIndicator);
    m_filesLabel = commitDetailLabel(filesRow);
    filesLayout->addWidget(m_filesLabel);
    m_filesDetailViewController = new TSLChangeStatusDetailViewController(this);
    filesLayout->addWidget(m_filesDetailViewController->view());
    filesLayout->addStretch();
    contentLayout->addWidget(filesRow);

    QHBoxLayout *warningLayout = nullptr;
    m_filesWarningStack = commitDetailRow(m_contentView, &warningLayout);
    m_filesWarningIcon = new QLabel(m_filesWarningStack);
    warningLayout->addWidget(m_filesWarningIcon);
    m_filesWarningLabel = commitDetailLabel(m_filesWarningStack);
    warningLayout->addWidget(m_filesWarningLabel, 1);
    contentLayout->addWidget(m_filesWarningStack);

    QHBoxLayout *renameLayout = nullptr;
    m_renameStack = commitDetailRow(m_contentView, &renameLayout);
    m_renameIcon = new QLabel(m_renameStack);
    renameLayout->addWidget(m_renameIcon, 0, Qt::AlignTop);
    m_renameLabel = new QLabel(m_renameStack);
    m_renameLabel->setTextFormat(Qt::RichText);
    m_renameLabel->setWordWrap(true);
    renameLayout->addWidget(m_renameLabel, 1);
    contentLayout->addWidget(m_renameStack);
    contentLayout->addStretch();
    rootLayout->addWidget(m_contentView);

    m_messageTextView = new QTextBrowser(root);
    m_messageTextView->setFrameShape(QFrame::NoFrame);
    // With both kinds of opening off, the browser does not navigate away from the message; a click
    // is reported by anchorClicked, which viewDidLoad() connects to messageLinkClicked().
    m_messageTextView->setOpenLinks(false);
    m_messageTextView->setOpenExternalLinks(false);
    m_messageTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The text is wrapped to the view's width in setMessage(), so sideways scrolling is not
    // needed. The vertical bar serves messages taller than MessageMaximumHeight.
    m_messageTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the style sheet paints a background, so the message stands on
    // whatever the popover or window draws behind it.
    m_messageTextView->viewport()->setAutoFillBackground(false);
    m_messageTextView->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    rootLayout->addWidget(m_messageTextView);

    buildActionRow(root);
    setView(root);
}

void TSLGitCommitDetailViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    if (TSLGitCommitDetailView *root = detailView())
        root->setDelegate(this);
    // The filter is what calls viewWillAppear(), viewDidAppear() and viewDidDisappear(). Without
    // it nothing would be refreshed on show or released on hide.
    view()->installEventFilter(this);
    m_hashView->setControlSize(0);
    m_hashView->setDelegate(this);
    m_filesDetailViewController->setFontSize(QApplication::font().pointSizeF());
    // Stays hidden until updateFilesUI() has at least one count to show.
    m_filesDetailViewController->view()->hide();
    m_renameIcon->setPixmap(
        TSLSymbolImage::tintedPixmap(changesetMovedIcon(), CommitDetailSymbolSize, scopeMovedStrokeColor()));
    connect(m_messageTextView, &QTextBrowser::anchorClicked, this,
            &TSLGitCommitDetailViewController::messageLinkClicked);
    connect(m_compareWithPreviousButton, &QPushButton::clicked, this, [this] {
        // The action is read at the click, so one set later works without a new connection. The
        // check matters because calling an empty std::function throws.
        if (m_compareWithPreviousAction)
            m_compareWithPreviousAction(m_compareWithPreviousButton);
    });
}

// Watches the controller's own view and passes each event on to the base class, so the view still
// handles it as usual.
bool TSLGitCommitDetailViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()) {
        if (event->type() == QEvent::Show) {
            viewWillAppear();
            // A Show event comes before the view is painted. The second step therefore waits for
            // the next turn of the event loop, and viewDidAppear() checks that the view is still
            // visible by then.
            QTimer::singleShot(0, this, &TSLGitCommitDetailViewController::viewDidAppear);
        } else if (event->type() == QEvent::Hide) {
            viewDidDisappear();
        } else if (event->type() == QEvent::PaletteChange && m_messageRendered) {
            // Rendered text carries its colour inside the document, so a new palette does not
            // reach it until it is rendered again. Plain messages need no such step.
            setMessage(m_messageMarkdown, m_messageRendered);
        }
    }
    return TSViewController::eventFilter(watched, event);
}

void TSLGitCommitDetailViewController::viewWillAppear()
{
    // Runs on each show, since an entry may have expired while the view was hidden and
    // viewDidDisappear() has removed the references. With nothing set the view is left as it is.
    if (!m_entry.expired() || m_item || m_commit)
        configureContent();
    // A second Show without a Hide between them would otherwise add a second connection, and each
    // settings change would then configure the content twice.
    if (m_observesSettings)
        return;
    // A new hosting type or link pattern shows at once.
    connect(&TSLGitNotifications::defaultCenter(),
            &TSLGitNotifications::TSLGitRepositoryUserSettingsDidChangeNotification, this,
            &TSLGitCommitDetailViewController::configureContent);
    m_observesSettings = true;
}

void TSLGitCommitDetailViewController::viewDidAppear()
{
    // The view may have been hidden again before the timer fired; such a brief showing is neither
    // tracked nor reported to the delegate.
    if (!view()->isVisible())
        return;
    TSLAnalytics::sharedAnalytics().trackCommitDetailsShown();
    if (m_delegate)
        m_delegate->detailViewControllerDidAppear();
}

// Undoes viewWillAppear(). A hidden view does not follow settings changes, because the next show
// configures it from the current settings anyway. The flag must be cleared along with the
// connection, or the next show would not connect again.
void TSLGitCommitDetailViewController::viewDidDisappear()
{
    disconnect(&TSLGitNotifications::defaultCenter(),
               &TSLGitNotifications::TSLGitRepositoryUserSettingsDidChangeNotification, this,
               &TSLGitCommitDetailViewController::configureContent);
    m_observesSettings = false;
    removeReferences();
}

// The entry is held weakly, so its owner decides how long it lives. An expired entry counts as
// null here: setting null after it has gone is no change.
void TSLGitCommitDetailViewController::setEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry)
{
    if (m_entry.lock() == entry && m_entry.expired() == !entry)
        return;
    m_entry = entry;
    if (isViewLoaded())
        configureContent();
}

void TSLGitCommitDetailViewController::setItem(const std::optional<TSLGitHistoryItem> &item)
{
    // The commits are compared as well as the items, so two items that are equal but belong to
    // different commits count as a change. The items are dereferenced only when both are present.
    const bool same
        = item.has_value() == m_item.has_value() && (!item || (*item == *m_item && item->commit() == m_item->commit()));
    if (same)
        return;
    m_item = item;
    if (isViewLoaded())
        configureContent();
}

// Compares pointers, not hashes: another object for the same commit configures the view again.
// While an item is set and no entry is alive, configureContent() replaces this commit with the
// item's.
void TSLGitCommitDetailViewController::setCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    if (m_commit == commit)
        return;
    m_commit = commit;
    if (isViewLoaded())
        configureContent();
}

// Gives the commit that late answers are checked against. A live entry decides alone, even when
// its commit is null. The item need not be asked, because configureContent() has copied its commit
// into m_commit.
std::shared_ptr<TSLGitCommit> TSLGitCommitDetailViewController::shownCommit() const
{
    if (const std::shared_ptr<TSLGitHistoryTableEntry> entry = m_entry.lock())
        return entry->commit();
    return m_commit;
}

// Safe to repeat: each pass sets every part again, also the parts the current mode does not use,
// so nothing of the commit shown before remains.
void TSLGitCommitDetailViewController::configureContent()
{
    // Called for its effect: it has the view loaded, so the widget pointers used below are set.
    view();
    const std::shared_ptr<TSLGitHistoryTableEntry> entry = m_entry.lock();
    // 0 stands for having no entry. It must differ from both types compared below, since the
    // InsertedForCommit branch dereferences the entry.
    const quint64 entryType = entry ? quint64(entry->type()) : 0;
    // Cleared before anything is requested: changesArrived() takes an empty value as the sign that
    // the shown commit still waits for its files.
    m_commitChanges.reset();

    std::shared_ptr<TSLGitCommit> commit;
    std::optional<TSLGitHistoryItem> changedFile;
    QDateTime date;
    bool emptyMode = false;
    if (entry) {
        commit = entry->commit();
        changedFile = entry->historyItem();
        m_contentHeight = EntryContentHeight;
        date = entry->date();
    } else if (m_item || m_commit) {
        if (m_item) {
            changedFile = m_item;
            // Stored without configuring again: this pass shows it.
            m_commit = m_item->commit();
        }
        commit = m_commit;
        m_contentHeight = CommitContentHeight;
        if (commit)
            date = commit->committerDate();
    } else {
        emptyMode = true;
    }
    const QString dateText = date.isValid() ? TSLGitFormatters::fullGitDateFormatter().stringFromDate(date) : QString();
    // 4 is the kind that updateFilesUI() counts as renamed. It covers moves too; the note works
    // out which of the two it was from the paths.
    const bool renamed = changedFile && changedFile->commitDeltaType() == 4;
    const QString renameNote = renamed ? renameStringForHistoryItem(*changedFile) : QString();

    std::shared_ptr<TSLGitRepositoryUserSettings> settings;
    bool compareWithPrevious = false;
    // Without a commit there is nothing to wait for, so the busy bar must not run.
    bool changesLoaded = true;
    QString filesText;
    if (commit) {
        settings = commit->repository() ? commit->repository()->userSettings() : nullptr;
        showAvatar(commit->authorName(), commit->authorEmail());
        QStringList names;
        QString title;
        // An entry that came in from a named branch shows that one branch under a title. In all
        // other cases the names of all references of the commit are shown without one.
        if (entryType == TSLGitHistoryTableEntry::InsertedFromBranch && changedFile && changedFile->branchReference()
            && !changedFile->branchReference()->name().isEmpty()) {
            names = {changedFile->branchReference()->name()};
            title = InsertedFromBranchTitle;
        } else {
            names = commit->referenceNames();
        }
        configureReferences(commit, names, title);
        compareWithPrevious = bool(m_compareWithPreviousAction);
        if (std::optional<QList<TSLGitHistoryItem>> known = commit->changes()) {
            m_commitChanges = known;
            filesText = filesString();
        } else {
            changesLoaded = false;
            requestChangesOfCommit(commit);
        }
        if (entryType == TSLGitHistoryTableEntry::InsertedForCommit) {
            m_filesWarningIcon->setPixmap(
                TSLSymbolImage::pixmapForSymbol(QStringLiteral("History/document.slash.circle.fill"),
                                                CommitDetailSymbolSize, systemColor(TSSystemColor::Brown)));
            // For a file at "/repo/src/a.cpp" the row reads "a.cpp is not part of this commit".
            m_filesWarningLabel->setText(
                commitDetailFormat(NotPartOfCommitFormat, {QFileInfo(entry->fileURL().path()).fileName()}));
            m_filesWarningStack->show();
        } else {
            m_filesWarningStack->hide();
        }
        QString markdown = commit->message();
        if (!markdown.isEmpty())
            markdown = TSLMarkdownFromCommitMessage(markdown);
        // The links are added to the converted Markdown, so this comes after the conversion and
        // before setMessage() renders the result.
        if (settings)
            markdown = settings->addedMarkdownLinksToCommitMessage(markdown);
        setMessage(markdown, true);
    } else {
        // The working copy, or nothing: nothing of an earlier commit stays.
        showAvatar(QString(), QString());
        removeReferences();
        m_filesWarningStack->hide();
        m_filesDetailViewController->setStatistics({});
        m_filesDetailViewController->view()->hide();
        // An entry or item without a commit stands for the working copy and gets the fixed text;
        // with nothing set the message is empty. Both are shown as plain text.
        setMessage(emptyMode ? QString() : WorkingCopyMessage, false);
    }

    // The name is shown in bold, so it is measured in bold. The regular font is usually narrower,
    // and a name that just fits by its measure could run past the edge.
    QFont authorFont = m_authorLabel->font();
    authorFont.setBold(true);
    m_authorLabel->setText(authorStringForCommit(commit.get(), QFontMetrics(authorFont), AuthorNameWidth));
    // Half of 42 gives a radius of 21, which makes the border a circle. The selector names the
    // label, so the rule does not spread to other widgets.
    m_authorImageView->setStyleSheet(
        QStringLiteral("QLabel#authorImageView { border: 1px solid %1; border-radius: %2px; }")
            .arg(secondaryLabelColor().name(QColor::HexArgb))
            .arg(AvatarSize / 2));
    m_dateLabel->setText(dateText);
    m_hashView->setCommit(commit);
    m_hashView->setLinkName(settings ? settings->accountName() : QString());
    m_hashView->setHidden(!commit);

    // True for an item or a bare commit. The spot switcher and the settings button are for history
    // entries and are hidden then; with nothing set the whole button row goes instead.
    const bool commitMode = !entry && !emptyMode;
    m_buttonStack->setHidden(emptyMode);
    m_showInStack->setHidden(commitMode);
    m_settingsButton->setHidden(commitMode);
    updateSwitcher();
    m_compareWithPreviousButton->setHidden(!compareWithPrevious);
    const std::shared_ptr<TSLGitHistoryTableEntry> previous = m_previousEntry.lock();
    const QString previousHash = previous && previous->commit() ? previous->commit()->shortHash() : QString();
    m_compareWithPreviousButton->setToolTip(
        commitDetailFormat(CompareCommitsToolTipFormat, {previousHash, commit ? commit->shortHash() : QString()}));
    configureChangesetButtonForCommit(commit, compareWithPrevious);

    if (changesLoaded) {
        m_filesProgressIndicator->hide();
        m_filesLabel->setText(filesText);
        // Without a commit the statistics have already been emptied and hidden above.
        if (commit)
            updateFilesUI();
    } else {
        m_filesProgressIndicator->show();
        m_filesLabel->setText(LoadingText);
        m_filesDetailViewController->view()->hide();
    }
    m_renameStack->setVisible(renamed);
    m_renameLabel->setText(renameNote);
    // The mode's height holds its note (the rename or the warning row);
    // without one the message follows the file counts, with no empty band.
    const bool showsNote = !m_renameStack->isHidden() || !m_filesWarningStack->isHidden();
    // The rows are asked with isHidden(), as isVisible() would be false for both whenever the view
    // itself is not on screen, for example when it is configured before it is first shown.
    m_contentView->setMinimumHeight(showsNote ? m_contentHeight : 0);

    // The order goes from the inside out: the layout takes in the new texts and hidden rows, the
    // view then takes its size from the layout, and the popover follows the view.
    view()->layout()->activate();
    view()->adjustSize();
    if (m_popover)
        m_popover->adjustSize();
}

void TSLGitCommitDetailViewController::requestChangesOfCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    // Only the hash travels: the answer comes on the service's thread, where
    // the last reference to a commit (and its repository) must not end.
    const QPointer<TSLGitCommitDetailViewController> self(this);
    const QString hash = commit->commitHash();
    // The hash comes back with the answer, so changesArrived() can tell which commit it belongs
    // to.
    commit->requestAllChangesCompletion([self, hash](const QList<TSLGitHistoryItem> &changes) {
        runOnMainThreadWhileAlive(self, [hash, changes](TSLGitCommitDetailViewController &controller) {
            controller.changesArrived(hash, changes);
        });
    });
}

// An answer for a commit no longer shown asks again for the one shown now,
// so the file row never stays at "Loading…" after quick changes of commit.
void TSLGitCommitDetailViewController::changesArrived(const QString &askedHash, const QList<TSLGitHistoryItem> &changes)
{
    const std::shared_ptr<TSLGitCommit> shown = shownCommit();
    if (shown && shown->commitHash() == askedHash) {
        setCommitChanges(changes);
        return;
    }
    // If A was asked for and B is shown when the answer comes, B is asked for, but only while its
    // files are still missing and the busy bar is on screen. A hidden view needs no request here,
    // since configuring it on the next show makes one.
    if (shown && !m_commitChanges && m_filesProgressIndicator->isVisible())
        requestChangesOfCommit(shown);
}

// An equal list arriving twice is stored without touching the widgets. The first answer counts as
// a change even when it is an empty list, so the busy bar goes away. Clearing the value leaves the
// file row as it is.
void TSLGitCommitDetailViewController::setCommitChanges(const std::optional<QList<TSLGitHistoryItem>> &changes)
{
    const bool changed
        = changes.has_value() != m_commitChanges.has_value() || (changes && *changes != *m_commitChanges);
    m_commitChanges = changes;
    if (changed && changes && isViewLoaded())
        updateFilesUI();
}

void TSLGitCommitDetailViewController::updateFilesUI()
{
    if (!m_commitChanges)
        return;
    qint64 added = 0;
    qint64 deleted = 0;
    qint64 modified = 0;
    qint64 renamed = 0;
    for (const TSLGitHistoryItem &change : *m_commitChanges) {
        switch (change.commitDeltaType()) {
        case 1:
            ++added;
            break;
        case 2:
            ++deleted;
            break;
        case 3:
            ++modified;
            break;
        case 4:
            ++renamed;
            break;
        default:
            break;
        }
    }
    // Files of other kinds are in the total but in none of the four counts, so a commit may show
    // "1 File" with no statistics beside it.
    if (added < 1 && deleted < 1 && modified < 1 && renamed < 1) {
        m_filesDetailViewController->setStatistics({});
        m_filesDetailViewController->view()->hide();
    } else {
        // The numbers here are not those of commitDeltaType(): there 1 is added, 2 deleted and 3
        // modified, here 1 is modified, 2 added and 3 deleted. Two added files and one modified
        // give {1, 1}, {2, 2}, {3, 0}, {4, 0} and the label "3 Files".
        m_filesDetailViewController->setStatistics({{1, modified}, {2, added}, {3, deleted}, {4, renamed}});
        m_filesDetailViewController->view()->show();
    }
    m_filesProgressIndicator->hide();
    m_filesLabel->setText(filesString());
}

QString TSLGitCommitDetailViewController::filesString() const
{
    if (!m_commitChanges)
        return NoFileCountText;
    const qsizetype count = m_commitChanges->size();
    // Only exactly one file takes the singular, so an empty commit reads "0 Files".
    return commitDetailFormat(count == 1 ? FileCountSingularFormat : FileCountPluralFormat, {QString::number(count)});
}

// From "src/a.cpp" to "lib/b.cpp" the note reads "Moved from src to lib. Renamed from a.cpp to
// b.cpp." With the same folder only the second sentence appears, with the same name only the
// first.
QString TSLGitCommitDetailViewController::renameStringForHistoryItem(const TSLGitHistoryItem &item)
{
    const auto [oldFolder, oldName] = commitDetailFolderAndName(item.relativePathBeforeRename());
    const auto [newFolder, newName] = commitDetailFolderAndName(item.relativePath());
    const auto sentence = [](const QString &start, const QString &before, const QString &after) {
        return commitDetailSpan(start, "normal") + commitDetailSpan(before, "600")
            + commitDetailSpan(RenameToText, "normal") + commitDetailSpan(after, "bold")
            + commitDetailSpan(QStringLiteral("."), "normal");
    };
    QString note;
    if (oldFolder != newFolder) {
        note = sentence(MovedFromText, oldFolder, newFolder);
        if (oldName != newName)
            note += commitDetailSpan(QStringLiteral(" "), "normal") + sentence(RenamedFromText, oldName, newName);
    } else if (oldName != newName) {
        note = sentence(RenamedFromText, oldName, newName);
    }
    if (note.isEmpty())
        return note;
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(secondaryLabelColor().name(QColor::HexArgb), note);
}

QString TSLGitCommitDetailViewController::authorStringForCommit(const TSLGitCommit *commit, const QFontMetrics &metrics,
                                                                int width)
{
    const QString link = commit ? commit->mailLink() : QString();
    if (!commit || link.isEmpty() || commit->authorName().isEmpty())
        return QStringLiteral("<b>%1</b>").arg(NoFileCountText);
    // Shortened before it is escaped: afterwards an "&" would be measured as "&amp;", and the cut
    // could fall inside it.
    const QString name = TSLWordElidingLabel::elidedAtWordEnd(commit->authorName(), metrics, width);
    return QStringLiteral("<b><a href=\"%1\">%2</a></b>").arg(link.toHtmlEscaped(), name.toHtmlEscaped());
}

void TSLGitCommitDetailViewController::configureReferences(const std::shared_ptr<TSLGitCommit> &commit,
                                                           const QStringList &names, const QString &title)
{
    if (names.isEmpty()) {
        removeReferences();
        return;
    }
    // Made when a commit first has references, then reused for later commits until
    // removeReferences() deletes it. The container is its parent and would delete it too.
    if (!m_refsViewController) {
        m_refsViewController = new TSLRefsViewController(m_refsViewContainer);
        m_refsViewController->setOverallAlignment(Qt::AlignTrailing);
        m_refsViewController->setRefsOrientation(Qt::Vertical);
        m_refsViewController->setRefsAlignment(Qt::AlignTrailing);
        m_refsViewController->setWrapsRefs(true);
        m_refsViewController->setReferenceMaximumWidth(320);
        m_refsViewContainer->layout()->addWidget(m_refsViewController);
    }
    m_refsViewController->configureForCommit(commit, names, title, 0);
}

void TSLGitCommitDetailViewController::removeReferences()
{
    // The QPointer turns null with the delete, so calling this twice does no harm and the next
    // configureReferences() builds a new one.
    delete m_refsViewController;
}

// The picture may be ready only after another commit is shown. The function passed along tells
// whether it is still wanted: the controller must be alive and the shown commit must have the same
// address. The shown commit must therefore be up to date before this is called, as it is in
// configureContent().
void TSLGitCommitDetailViewController::showAvatar(const QString &name, const QString &email)
{
    const QPointer<TSLGitCommitDetailViewController> self(this);
    TSLGravatarService::shared().showAvatarInLabel(
        *m_authorImageView, QSize(AvatarSize, AvatarSize), name, email, [self, email] {
            const std::shared_ptr<TSLGitCommit> shown = self ? self->shownCommit() : nullptr;
            return shown && shown->authorEmail() == email;
        });
}

// Keeps the text and the mode so that a palette change can run the same call again. Text that
// cannot be styled is shown as its Markdown source.
void TSLGitCommitDetailViewController::setMessage(const QString &markdown, bool rendered)
{
    m_messageMarkdown = markdown;
    m_messageRendered = rendered;
    QTextDocument *document = m_messageTextView->document();
    if (!rendered || markdown.isEmpty()) {
        document->setPlainText(markdown);
    } else {
        TSLMarkdownStyle *style = TSLMarkdownStyle::sharedDefaultForControlSize(0);
        // The application's palette: a change of appearance reaches this view
        // before the text view beneath it has taken the new colours.
        style->setBaseTextColor(QApplication::palette(m_messageTextView).color(QPalette::WindowText));
        if (const std::optional<VLMutableAttributedString> styled
            = attributedStringWithMarkdownString(markdown, *style))
            setTextDocumentToAttributedString(*document, *styled);
        else
            document->setPlainText(markdown);
    }
    // The margin and the width must be set before the height is read, as both change it. A new
    // QTextDocument has a margin of its own, which would set the message in from the header above
    // it.
    document->setDocumentMargin(0);
    document->setTextWidth(CommitDetailWidth - 2 * CommitDetailMargin);
    const double height = document->documentLayout()->documentSize().height();
    // Rounded up so that the last line is not clipped: 123.2 becomes 124. Above 700 the view stops
    // growing and scrolls.
    m_messageViewHeight = std::min(MessageMaximumHeight, int(std::ceil(height)));
    m_messageTextView->setFixedHeight(m_messageViewHeight);
}

// Links come from the repository's history: only web pages open.
void TSLGitCommitDetailViewController::messageLinkClicked(const QUrl &url)
{
    TSLWebPreviewWindowController::showPreviewForURL(url);
}

void TSLGitCommitDetailViewController::hashViewOpenLinkForCommit(TSLCommitHashView &view,
                                                                 const std::shared_ptr<TSLGitCommit> &)
{
    // The commit is taken from the chip that was clicked, not from the argument. Without a commit,
    // a repository or its settings the click does nothing.
    const std::shared_ptr<TSLGitCommit> &commit = view.commit();
    if (!commit || !commit->repository())
        return;
    if (const std::shared_ptr<TSLGitRepositoryUserSettings> settings = commit->repository()->userSettings())
        openChipWebLink(settings->urlForCommit(*commit));
}

void TSLGitCommitDetailViewController::presentInPopover(const QRect &rect, QWidget *anchorView,
                                                        TSLPopover::PreferredEdge edge, TSLPopover::Behavior behavior)
{
    // The behavior is given when a popover is made, so a different one needs a new popover. With
    // the same behavior the present one is shown again or moved.
    if (!m_popover || m_popover->behavior() != behavior) {
        delete m_popover;
        m_popover = new TSLPopover(view(), anchorView, behavior);
        // Closing must leave the popover alive, as it holds the controller's view and is used
        // again at the next call.
        m_popover->setDeletesWhenClosed(false);
        m_popover->setShouldClose([this] {
            if (!m_keepPopoverOpen)
                return true;
            // The flag is spent by the first request it refuses, so the next one closes the
            // popover.
            m_keepPopoverOpen = false;
            return false;
        });
    }
    m_popover->showRelativeToRect(rect, anchorView, edge);
}

void TSLGitCommitDetailViewController::dismissPopover()
{
    if (m_popover)
        m_popover->close();
}

bool TSLGitCommitDetailViewController::popoverPresented() const
{
    // A closed popover is kept, so its existence alone does not mean that it shows.
    return m_popover && m_popover->isVisible();
}

void TSLGitCommitDetailViewController::updatePositionToRect(const QRect &rect, QWidget *anchorView)
{
    // A rectangle of 100 by 40 is reduced to 84 by 24 around the same centre.
    if (m_popover)
        m_popover->showRelativeToRect(rect.adjusted(8, 8, -8, -8), anchorView, TSLPopover::MaxXEdge);
}

void TSLGitCommitDetailViewController::setKeepPopoverOpen(bool keep)
{
    if (m_keepPopoverOpen == keep)
        return;
    m_keepPopoverOpen = keep;
    // Limits how long the flag lasts. If no close request came, it would otherwise stay set and
    // refuse a much later one.
    if (keep)
        QTimer::singleShot(KeepPopoverOpenMilliseconds, this, [this] { m_keepPopoverOpen = false; });
}
