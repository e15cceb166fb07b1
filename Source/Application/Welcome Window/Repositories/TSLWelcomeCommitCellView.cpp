/*
 * Shows one commit as a row and reloads itself whenever it is given another commit.
 * configureForCommit() is the centre: it stores the commit, fills the labels, starts the avatar
 * and the file list, and ends with updateColors() and updateFilesUI(). A file list the commit
 * doesn't have yet arrives later through setCommitChanges(), always by way of the main thread's
 * event queue. The date colour is worked out once per commit and kept in m_dateColor, from which
 * the clock, date label and background band are tinted. The hash view reports its clicks back
 * through the delegate methods at the end.
 */
#include "TSLWelcomeCommitCellView.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "TGCDifftoolConfiguration.h"
#include "TSDocumentController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLGradientView.h"
#include "TSLGravatarService.h"
#include "TSLHexUtils.h"
#include "TSLSymbolImage.h"
#include "VLDateAdditions.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

// The system's grey, toward which old commits fade.
static const QColor commitCellAgeGrey(142, 142, 147);

// Mixes each channel linearly, alpha included: fraction 0 gives from, 1 gives to.
static QColor commitCellBlend(const QColor &from, const QColor &to, double fraction)
{
    const double keep = 1.0 - fraction;
    return QColor::fromRgbF(
        float(from.redF() * keep + to.redF() * fraction), float(from.greenF() * keep + to.greenF() * fraction),
        float(from.blueF() * keep + to.blueF() * fraction), float(from.alphaF() * keep + to.alphaF() * fraction));
}

TSLWelcomeCommitCellView::TSLWelcomeCommitCellView(QWidget *parent)
    : QWidget(parent)
    , m_gradientView(new TSLGradientView(this))
    , m_authorImageView(new QLabel(this))
    , m_authorLabel(new QLabel(this))
    , m_clockImageView(new QLabel(this))
    , m_dateLabel(new QLabel(this))
    , m_hashView(new TSLCommitHashView(this))
    , m_messageLabel(new QLabel(this))
    , m_filesStackView(new QWidget(this))
    , m_filesProgressIndicator(new QProgressBar(m_filesStackView))
    , m_filesImageView(new QLabel(m_filesStackView))
    , m_filesLabel(new QLabel(m_filesStackView))
    , m_detailButton(new QToolButton(this))
{
    // A horizontal band behind the whole row, tinted with the date colour.
    m_gradientView->setColorMode(1);
    m_gradientView->setAlphaValues({0.01, 0.04, 0.06, 0.05, 0.03, 0.02, 0.01});
    m_gradientView->setStartPoint(QPointF(0, 0.5));
    m_gradientView->setEndPoint(QPointF(1, 0.5));
    m_gradientView->lower();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 4, 10, 4);
    m_authorImageView->setFixedSize(AvatarPointSize, AvatarPointSize);
    layout->addWidget(m_authorImageView);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(6);
    firstLine->addWidget(m_authorLabel);
    m_clockImageView->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("clock"), 12, Qt::gray));
    firstLine->addWidget(m_clockImageView);
    firstLine->addWidget(m_dateLabel);
    firstLine->addWidget(m_hashView);
    firstLine->addStretch(1);
    lines->addLayout(firstLine);
    // Keeps a message that contains markup from being rendered as rich text.
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setMinimumWidth(40);
    // Ignoring the width hint lets a long message be cut off instead of widening the row; the
    // minimum width keeps a little of it in view.
    m_messageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(m_messageLabel);
    layout->addLayout(lines, 1);

    auto *files = new QHBoxLayout(m_filesStackView);
    files->setContentsMargins(0, 0, 0, 0);
    files->setSpacing(3);
    // An empty range turns the bar into a busy indicator without a percentage.
    m_filesProgressIndicator->setRange(0, 0);
    m_filesProgressIndicator->setTextVisible(false);
    m_filesProgressIndicator->setFixedSize(16, 6);
    files->addWidget(m_filesProgressIndicator);
    m_filesImageView->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("doc.fill"), 12, Qt::gray));
    files->addWidget(m_filesImageView);
    files->addWidget(m_filesLabel);
    layout->addWidget(m_filesStackView);
    m_detailButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("info.circle")));
    m_detailButton->setAutoRaise(true);
    // Passing the button makes it the popover's anchor; the hash view's request passes the cell
    // instead.
    connect(m_detailButton, &QToolButton::clicked, this, [this] { toggleCommitDetails(m_detailButton); });
    layout->addWidget(m_detailButton);
    // Starts in the same empty state that prepareForReuse() brings back.
    configureForCommit(nullptr, nullptr);
}

TSLWelcomeCommitCellView::~TSLWelcomeCommitCellView() = default;

QFont TSLWelcomeCommitCellView::authorFont()
{
    return QApplication::font();
}

QFont TSLWelcomeCommitCellView::dateFont()
{
    return QApplication::font();
}

QFont TSLWelcomeCommitCellView::messageFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QFont TSLWelcomeCommitCellView::workingCopyMessageFont()
{
    QFont font = messageFont();
    font.setBold(true);
    return font;
}

QFont TSLWelcomeCommitCellView::filesFont()
{
    QFont font = messageFont();
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    return font;
}

const QList<QColor> &TSLWelcomeCommitCellView::weekdayColors()
{
    static const QList<QColor> colors{
        QColor(0xE5, 0x48, 0x4D), QColor(0x3E, 0x8E, 0xF7), QColor(0x30, 0xB0, 0xC7), QColor(0x34, 0xC7, 0x59),
        QColor(0xF2, 0xB7, 0x05), QColor(0xFF, 0x8A, 0x3D), QColor(0xAF, 0x52, 0xDE),
    };
    return colors;
}

// Dates in the future or less than a week old give 0. The difference uses week numbers only, not
// years, and a negative one wraps by 52: a commit from week 50 seen in week 3 gives 3 - 50 + 52 =
// 5, so 5/52, about 0.1.
double TSLWelcomeCommitCellView::dateColorFraction(const QDateTime &date, const QDateTime &now)
{
    if (date.secsTo(now) < SecondsPerWeek)
        return 0;
    int weeks = now.date().weekNumber() - date.date().weekNumber();
    if (weeks < 0)
        weeks += 52;
    // A whole number of years (the same week of year) fades nothing.
    if (weeks < 1 || weeks > 51)
        return 0;
    return weeks / 52.0;
}

// A missing or invalid date gets the palette's placeholder colour. A commit made on a Wednesday
// (index 3) three weeks ago takes the fourth colour, moved 3/52 of the way to grey.
QColor TSLWelcomeCommitCellView::textColorForDate(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date || !date->isValid())
        return QApplication::palette().color(QPalette::PlaceholderText);
    // Qt counts Monday as 1 and Sunday as 7; the table starts on Sunday.
    const int weekdayIndex = date->date().dayOfWeek() % 7;
    return commitCellBlend(weekdayColors().at(weekdayIndex), commitCellAgeGrey, dateColorFraction(*date, now));
}

QColor TSLWelcomeCommitCellView::textColorForDate(const std::optional<QDateTime> &date)
{
    return textColorForDate(date, QDateTime::currentDateTime());
}

// Negative counts are shown as 0, in step with the tool tip, which treats them as no files.
QString TSLWelcomeCommitCellView::filesLabelForCount(qint64 count)
{
    return QString::number(std::max<qint64>(count, 0));
}

QString TSLWelcomeCommitCellView::filesTooltipForCount(qint64 count)
{
    if (count <= 0)
        return NoFilesChangedText;
    if (count == 1)
        return OneFileChangedText;
    // The placeholder is "%@", which arg() doesn't know, so it is replaced by hand; the copy keeps
    // the shared constant unchanged.
    return QString(FilesChangedFormat).replace(QLatin1String("%@"), QString::number(count));
}

// Stores the list and refreshes the files line only if the list was absent before or its length
// changed, since the line shows nothing but the count. The size comparison is reached only when
// both sides agree on having a value, so neither optional is read while empty. Passing no value
// stores that without a refresh.
void TSLWelcomeCommitCellView::setCommitChanges(const std::optional<QList<TSLGitHistoryItem>> &changes)
{
    const bool isNew
        = changes.has_value() != m_commitChanges.has_value() || (changes && changes->size() != m_commitChanges->size());
    m_commitChanges = changes;
    if (isNew && changes) {
        // The refresh is queued, so the label changes on a later pass of the event loop and not
        // before this method returns. It reads m_commitChanges when it runs.
        QPointer<TSLWelcomeCommitCellView> cell(this);
        QMetaObject::invokeMethod(
            this,
            [cell] {
                if (cell)
                    cell->updateFilesUI(false);
            },
            Qt::QueuedConnection);
    }
}

// A row given another author before the picture comes keeps its own.
void TSLWelcomeCommitCellView::showAvatar(const QString &name, const QString &email)
{
    // The check compares against m_commit at the time it is asked, so configureForCommit() has to
    // store the new commit before calling this. The weak pointer covers a cell deleted while the
    // picture was on its way.
    const QPointer<TSLWelcomeCommitCellView> self(this);
    TSLGravatarService::shared().showAvatarInLabel(
        *m_authorImageView, QSize(AvatarPointSize, AvatarPointSize), name, email,
        [self, email] { return self && self->m_commit && self->m_commit->authorEmail() == email; });
}

// Fills the whole row from a commit, or empties it when the commit is null. The settings may be
// null too: the row then has no link name and opens no link. Rows are reused, so every label set
// for a commit must also be cleared in the empty branch, or the previous commit's text would
// remain.
void TSLWelcomeCommitCellView::configureForCommit(const std::shared_ptr<TSLGitCommit> &commit,
                                                  const std::shared_ptr<TSLGitRepositoryUserSettings> &userSettings)
{
    m_commit = commit;
    m_userSettings = userSettings;
    m_authorLabel->setFont(authorFont());
    m_dateLabel->setFont(dateFont());
    m_messageLabel->setFont(messageFont());
    if (!commit) {
        m_commitChanges.reset();
        for (QLabel *label : {m_authorLabel, m_messageLabel, m_dateLabel, m_clockImageView})
            label->setToolTip(QString());
        m_authorLabel->clear();
        m_messageLabel->clear();
        m_dateLabel->clear();
        m_authorImageView->clear();
        m_hashView->setCommit(nullptr);
        m_loadingFiles = false;
        updateColors();
        updateFilesUI(false);
        return;
    }
    showAvatar(commit->authorName(), commit->authorEmail());
    m_authorLabel->setText(commit->authorName());
    m_authorLabel->setToolTip(QStringLiteral("%1 <%2>").arg(commit->authorName(), commit->authorEmail()));
    // The label gets the message on a single line, the tool tip the full text.
    m_messageLabel->setText(singleLineString(commit->message()));
    m_messageLabel->setToolTip(commit->message());
    const QDateTime date = commit->committerDate();
    m_dateLabel->setToolTip(TSLGitFormatters::fullGitDateFormatter().stringFromDate(date));
    if (date.isValid()) {
        // Commits from today use a format of their own; the exact date stays in the tool tip.
        const PLDateFormatter &formatter = isToday(date) ? TSLGitFormatters::mediumGitTodayDateFormatter()
                                                         : TSLGitFormatters::mediumGitDateFormatter();
        m_dateLabel->setText(formatter.stringFromDate(date));
        m_dateColor = textColorForDate(date);
        m_clockImageView->setToolTip(TSLGitFormatters::weekdayFormatter().stringFromDate(date));
    } else {
        m_dateLabel->clear();
        m_clockImageView->setToolTip(QString());
    }

    // A list the commit already holds is shown at once, without a spinner or a request.
    m_commitChanges = commit->changes();
    if (!m_commitChanges) {
        QPointer<TSLWelcomeCommitCellView> cell(this);
        const std::weak_ptr<TSLGitCommit> askedCommit = commit;
        commit->requestAllChangesCompletion([cell, askedCommit](const QList<TSLGitHistoryItem> &changes) {
            // The answer may come on the service's thread: the cell is only touched on the main thread. The
            // queued call must not own the commit: dropped at exit under the event queue's lock, it would
            // release the repository, whose monitor posts an event and waits for that same lock.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [cell, askedCommit, changes] {
                    if (!cell)
                        return;
                    // By now the cell may show another commit or none. The list is taken over only
                    // if the commit asked about still exists and equals the one shown; equality is
                    // used instead of the pointer, so another object for the same commit also
                    // counts.
                    const std::shared_ptr<TSLGitCommit> asked = askedCommit.lock();
                    const bool same = asked && cell->m_commit && cell->m_commit->isEqualToCommit(asked.get());
                    cell->setCommitChanges(same ? std::optional(changes) : std::nullopt);
                },
                Qt::QueuedConnection);
        });
    }
    // Even an answer given during the request above is only queued, so m_commitChanges can't have
    // been filled in the meantime and the spinner state is still right here.
    m_loadingFiles = !m_commitChanges.has_value();

    m_hashView->setControlSize(TSLControlSizeMini);
    m_hashView->setAllowDirectClick(true);
    m_hashView->setDelegate(this);
    m_hashView->setCommit(commit);
    m_hashView->setLinkName(userSettings ? userSettings->accountName() : QString());
    updateColors();
    updateFilesUI(m_loadingFiles);
}

void TSLWelcomeCommitCellView::prepareForReuse()
{
    configureForCommit(nullptr, nullptr);
}

// Switches between the spinner and the count. While loading, the label is blank, so that a count
// from before isn't read as this commit's. Once loading is over, a missing list counts as 0 files.
void TSLWelcomeCommitCellView::updateFilesUI(bool loading)
{
    m_loadingFiles = loading;
    m_filesLabel->setFont(filesFont());
    m_filesProgressIndicator->setVisible(loading);
    if (loading) {
        m_filesLabel->clear();
        return;
    }
    const qint64 count = m_commitChanges ? m_commitChanges->size() : 0;
    m_filesLabel->setText(filesLabelForCount(count));
    m_filesStackView->setToolTip(filesTooltipForCount(count));
}

void TSLWelcomeCommitCellView::updateColors()
{
    // The fallback is looked up anew on each call and so follows the current palette.
    const QColor color = m_dateColor.isValid() ? m_dateColor : textColorForDate(std::nullopt);
    m_clockImageView->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("clock"), 12, color));
    const QColor secondary = QApplication::palette().color(QPalette::PlaceholderText);
    QPalette palette = m_dateLabel->palette();
    // Four fifths placeholder colour and one fifth date colour: the text is only lightly tinted,
    // while the clock takes the date colour in full.
    palette.setColor(QPalette::WindowText, commitCellBlend(secondary, color, 0.2));
    m_dateLabel->setPalette(palette);
    m_gradientView->setBaseColor(color);
}

void TSLWelcomeCommitCellView::changeEvent(QEvent *event)
{
    // The clock pixmap and the label's mixed colour are fixed values computed from the palette, so
    // they must be made again when it changes. updateColors() sets the label's palette, not the
    // cell's, and so doesn't trigger this event again.
    if (event->type() == QEvent::PaletteChange)
        updateColors();
    QWidget::changeEvent(event);
}

void TSLWelcomeCommitCellView::resizeEvent(QResizeEvent *event)
{
    // The band belongs to no layout, so its size has to be set by hand to cover the row.
    m_gradientView->setGeometry(rect());
    QWidget::resizeEvent(event);
}

QWidget *TSLWelcomeCommitCellView::detailsPopover() const
{
    return m_detailViewController && m_detailViewController->popoverPresented() ? m_detailViewController->popover()
                                                                                : nullptr;
}

// Acts as a switch: a call while the popover shows closes it, and otherwise it opens for the
// current commit. An empty row opens nothing. The controller is created on first use and kept for
// later openings.
void TSLWelcomeCommitCellView::toggleCommitDetails(QWidget *sender)
{
    if (m_detailViewController && m_detailViewController->popoverPresented()) {
        m_detailViewController->dismissPopover();
        return;
    }
    if (!m_commit)
        return;
    if (!m_detailViewController) {
        m_detailViewController
            = TSLGitCommitDetailViewControllerFactory::newDetailViewController(nullptr, nullptr, this);
        TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(*m_detailViewController);
    }
    // Set on each opening, because the kept controller may still hold the commit this row showed
    // earlier.
    m_detailViewController->setCommit(m_commit);
    // Only a tool button serves as its own anchor; for other senders, null included, the popover
    // hangs on the whole cell.
    QWidget *anchor = qobject_cast<QToolButton *>(sender) ? sender : this;
    m_detailViewController->presentInPopover(anchor->rect(), anchor, TSLPopover::MaxXEdge, TSLPopover::Transient);
}

void TSLWelcomeCommitCellView::hashViewShowDetailsForCommit(TSLCommitHashView &, const std::shared_ptr<TSLGitCommit> &)
{
    toggleCommitDetails(this);
}

void TSLWelcomeCommitCellView::hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes)
{
    // The working copy comes from the view's own commit, and the hashes from the caller. Without a
    // commit, a repository or a usable configuration, nothing opens.
    const std::shared_ptr<TSLGitCommit> &commit = view.commit();
    if (!commit || !commit->repository())
        return;
    if (auto configuration = TGCDifftoolConfiguration::makeWithURL(commit->repository()->workingCopyURL(), hashes))
        TSDocumentController::sharedDocumentController().openChangesetForConfiguration(configuration);
}

void TSLWelcomeCommitCellView::hashViewOpenLinkForCommit(TSLCommitHashView &,
                                                         const std::shared_ptr<TSLGitCommit> &commit)
{
    if (!commit || !m_userSettings)
        return;
    // The settings turn the commit into a web address; an invalid one means there is no page to
    // open.
    const QUrl url = m_userSettings->urlForCommit(*commit);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}
