/*
 * Lays out a row's widgets once and refills them from an entry whenever the row changes.
 * configureForEntry works out texts, fonts and colours from defaults before it writes them to the
 * labels, so a cell used again shows nothing of its former entry. Clicks, switcher choices and
 * requests from the hash chip go out through the delegate. A click in the switcher does not change
 * m_shownIn; the side comes back through setShownIn or the next configureForEntry.
 */
#include "TSLGitHistoryCellView.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryTableEntry.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLSelectionSpotSwitcher.h"
#include "TSLSymbolImage.h"
#include "TSLWordElidingLabel.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"
#include "VLDateAdditions.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int HistoryCellOriginIconSize = 16;
constexpr int HistoryCellMessageLines = 2;

// The text size of small controls.
QFont historyCellSmallFont(bool bold)
{
    QFont font = QApplication::font();
    font.setPointSizeF(systemFontSizeForControlSize(TSLControlSizeSmall));
    font.setBold(bold);
    return font;
}

QFont historyCellItalic(QFont font)
{
    font.setItalic(true);
    return font;
}

void setHistoryCellLabel(QLabel *label, const QString &text, const QString &toolTip, const QFont &font)
{
    label->setText(text);
    label->setToolTip(toolTip);
    label->setFont(font);
}

} // namespace

TSLGitHistoryCellView::TSLGitHistoryCellView(QWidget *parent)
    : QWidget(parent)
    , m_originIcon(new QLabel(this))
    , m_authorLabel(new TSLWordElidingLabel(this))
    , m_hashView(new TSLCommitHashView(this))
    , m_dateLabel(new QLabel(this))
    , m_switcher(new TSLSelectionSpotSwitcher(this))
    , m_chevronButton(new QToolButton(this))
    , m_messageLabel(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    m_topRowStack = new QHBoxLayout;
    m_topRowStack->setSpacing(6);
    m_originIcon->hide();
    m_originIcon->setFixedSize(HistoryCellOriginIconSize, HistoryCellOriginIconSize);
    m_dateLabel->setTextFormat(Qt::PlainText);
    // Two points after the origin icon.
    auto *authorStack = new QHBoxLayout;
    authorStack->setSpacing(2);
    authorStack->addWidget(m_originIcon);
    authorStack->addWidget(m_authorLabel);
    m_topRowStack->addLayout(authorStack);
    m_topRowStack->addWidget(m_hashView);
    m_topRowStack->addStretch(1);
    m_topRowStack->addWidget(m_dateLabel);

    connect(m_switcher, &TSLSelectionSpotSwitcher::segmentClicked, this, &TSLGitHistoryCellView::switcherAction);
    m_topRowStack->addWidget(m_switcher);
    m_chevronButton->setArrowType(Qt::RightArrow);
    m_chevronButton->setAutoRaise(true);
    m_chevronButton->hide();
    m_topRowStack->addWidget(m_chevronButton);
    column->addLayout(m_topRowStack);

    // Messages are free text from the repository. Left to guess the format, a QLabel would take
    // one with tags in it for rich text.
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A press on the message selects the row, as anywhere else on it.
    m_messageLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    // Longer messages are cut: at a line spacing of 14 the label gets at most 28 pixels.
    m_messageLabel->setMaximumHeight(QFontMetrics(messageFont()).lineSpacing() * HistoryCellMessageLines);
    column->addWidget(m_messageLabel, 1);

    // Puts the empty state in place and makes this cell the hash view's delegate.
    configureForEntry(nullptr, nullptr);
}

TSLGitHistoryCellView::~TSLGitHistoryCellView()
{
    // The hash view is a child, deleted by the QWidget destructor after the delegate base of this
    // object has gone. It must not hold a pointer to that base by then.
    m_hashView->setDelegate(nullptr);
}

int TSLGitHistoryCellView::minimumRowHeight()
{
    // Measures a throwaway cell, so the application object must exist. With a top row of 20 and a
    // line spacing of 14 the sum is 4 + 20 + 2 + 28 + 4 = 58. The hidden origin icon and chevron
    // take no part in the row's size hint.
    const TSLGitHistoryCellView cell;
    const QMargins margins = cell.layout()->contentsMargins();
    return margins.top() + cell.m_topRowStack->sizeHint().height() + cell.layout()->spacing()
        + QFontMetrics(messageFont()).lineSpacing() * HistoryCellMessageLines + margins.bottom();
}

QFont TSLGitHistoryCellView::authorFont()
{
    return historyCellSmallFont(true);
}

QFont TSLGitHistoryCellView::dateFont()
{
    return historyCellSmallFont(false);
}

QFont TSLGitHistoryCellView::messageFont()
{
    return historyCellSmallFont(false);
}

QFont TSLGitHistoryCellView::workingCopyMessageFont()
{
    return historyCellSmallFont(true);
}

void TSLGitHistoryCellView::configureForEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry,
                                              const std::shared_ptr<TSLGitRepositoryUserSettings> &userSettings)
{
    m_entry = entry;
    QFont author = authorFont();
    QFont message = messageFont();
    QFont date = dateFont();
    QColor dateColor = tertiaryLabelColor();

    QString originToolTip;
    QString originSymbol;
    QColor originColor;
    // Null for an empty cell and for the working copy; the code below tells the two apart by the
    // entry.
    const std::shared_ptr<TSLGitCommit> commit = entry ? entry->commit() : nullptr;
    if (entry && entry->type() == TSLGitHistoryTableEntry::InsertedForCommit) {
        originToolTip = InsertedForCommitFormat.arg(commit ? commit->shortHash() : QString(),
                                                    QFileInfo(entry->fileURL().path()).fileName());
        originSymbol = InsertedForCommitSymbol;
        originColor = systemColor(TSSystemColor::Brown);
    } else if (entry && entry->type() == TSLGitHistoryTableEntry::InsertedFromBranch) {
        const auto &branch = entry->historyItem().branchReference();
        originToolTip = InsertedFromBranchFormat.arg(branch ? branch->shorthand() : QString());
        originSymbol = InsertedFromBranchSymbol;
        originColor = systemColor(TSSystemColor::Mint);
    }
    // A symbol is set for inserted entries alone, so it also serves as their mark: here it turns
    // the fonts italic, further down it shows the icon.
    if (!originSymbol.isEmpty()) {
        author = historyCellItalic(author);
        message = historyCellItalic(message);
        date = historyCellItalic(date);
    }

    QString authorText, authorToolTip, messageText, messageToolTip, dateToolTip;
    if (commit) {
        authorText = commit->authorName();
        authorToolTip = QStringLiteral("%1 <%2>").arg(commit->authorName(), commit->authorEmail());
        messageText = commit->message();
        messageToolTip = commit->message();
        dateToolTip = TSLGitFormatters::fullGitDateFormatter().stringFromDate(commit->committerDate());
    } else if (entry) {
        // An entry without a commit is the working copy. Its bold font replaces the one chosen
        // above, italics included, and the author and the tool tips stay empty.
        messageText = WorkingCopyMessage;
        message = workingCopyMessageFont();
    }

    QString dateText;
    const QDateTime entryDate = entry ? entry->date() : QDateTime();
    // Today's versions get their own format and the secondary label colour instead of the tertiary
    // one. An invalid date leaves the text empty.
    if (entryDate.isValid() && isToday(entryDate)) {
        dateText = TSLGitFormatters::shortGitTodayDateFormatter().stringFromDate(entryDate);
        dateColor = secondaryLabelColor();
    } else if (entryDate.isValid()) {
        dateText = TSLGitFormatters::shortGitDateFormatter().stringFromDate(entryDate);
    }

    if (!originSymbol.isEmpty()) {
        // The icon is drawn in device pixels and scaled into its fixed 16-point label: a ratio of
        // 2 gives 32 pixels. Fractions are dropped, so 1.5 counts as 1.
        const int pixelRatio = qMax(1, int(devicePixelRatioF()));
        m_originIcon->setPixmap(
            TSLSymbolImage::pixmapForSymbol(originSymbol, HistoryCellOriginIconSize * pixelRatio, originColor));
        m_originIcon->setScaledContents(true);
        m_originIcon->setToolTip(originToolTip);
        m_originIcon->show();
    } else {
        // A reused cell may still hold the icon and tool tip of an inserted entry.
        m_originIcon->clear();
        m_originIcon->setToolTip(QString());
        m_originIcon->hide();
    }

    m_hashView->setDelegate(this);
    m_hashView->setCommit(commit);
    m_hashView->setLinkName(userSettings ? userSettings->accountName() : QString());

    setHistoryCellLabel(m_authorLabel, authorText, authorToolTip, author);
    setHistoryCellLabel(m_dateLabel, dateText, dateToolTip, date);
    QPalette datePalette = m_dateLabel->palette();
    datePalette.setColor(QPalette::WindowText, dateColor);
    m_dateLabel->setPalette(datePalette);
    setHistoryCellLabel(m_messageLabel, messageText, messageToolTip, message);

    // Hides but never shows: making the switcher visible again is left to
    // setShowsSelectionSwitcher.
    if (!m_showsSelectionSwitcher)
        m_switcher->hide();
    // Assigned directly rather than through setShownIn, which returns early for an equal side.
    // After switcherAction has deselected both segments, this refresh must happen even if the side
    // is the same as before.
    m_shownIn = entry ? entry->selectionSpot() : 0;
    updateSwitcher();
}

void TSLGitHistoryCellView::setShownIn(quint64 shownIn)
{
    if (shownIn == m_shownIn)
        return;
    m_shownIn = shownIn;
    updateSwitcher();
}

void TSLGitHistoryCellView::setShowsSelectionSwitcher(bool shows)
{
    if (shows == m_showsSelectionSwitcher)
        return;
    m_showsSelectionSwitcher = shows;
    m_switcher->setVisible(shows);
    updateSwitcher();
}

void TSLGitHistoryCellView::setShowsChevronButton(bool shows)
{
    m_chevronButton->setVisible(shows);
}

bool TSLGitHistoryCellView::isSwitcherSegmentSelected(int segment) const
{
    return m_switcher->isSegmentSelected(segment);
}

void TSLGitHistoryCellView::updateSwitcher()
{
    // Side 1 is segment 0 and side 2 is segment 1. Side 0 gives -1, which selects nothing, and so
    // does a switcher that is not shown.
    m_switcher->setSelectedSegment(m_showsSelectionSwitcher ? int(m_shownIn) - 1 : -1);
}

// Both segments stay deselected until the panel has made the version the
// compared side and configures the row again.
void TSLGitHistoryCellView::switcherAction(int segment)
{
    const quint64 spot = quint64(segment) + 1;
    // With nobody to ask, the click has no effect, so the segment of the current side is selected
    // again.
    if (!m_delegate || !m_entry) {
        updateSwitcher();
        return;
    }
    // Deselected before the call, because the delegate may set the new side during it and a later
    // deselect would wipe that out.
    m_switcher->setSelectedSegment(-1);
    m_delegate->showEntryInSelectionSpot(m_entry, spot);
}

void TSLGitHistoryCellView::prepareForReuse()
{
    // configureForEntry leaves the delegate alone, so it is dropped here; whoever takes the cell
    // up again has to set one.
    m_delegate = nullptr;
    setShowsSelectionSwitcher(true);
    configureForEntry(nullptr, nullptr);
}

bool TSLGitHistoryCellView::event(QEvent *event)
{
    // A cell taken out of its parent gives up its share of the entry. The labels keep their text
    // until the next configureForEntry.
    if (event->type() == QEvent::ParentChange && !parentWidget())
        m_entry.reset();
    return QWidget::event(event);
}

void TSLGitHistoryCellView::mousePressEvent(QMouseEvent *event)
{
    // Meta+click is the other platform's Control-click.
    const bool contextClick = event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier));
    // A context click the delegate refuses goes on to QWidget; it is not offered again as a left
    // click, even when it was Meta with the left button.
    if (contextClick) {
        if (handleRightMouseDown(event))
            return;
    } else if (event->button() == Qt::LeftButton && m_delegate && m_delegate->entryLeftMouseDown(m_entry, event)) {
        event->accept();
        return;
    }
    // QWidget ignores the press, which hands it to the parent; that is how an unhandled click can
    // still select the row.
    QWidget::mousePressEvent(event);
}

bool TSLGitHistoryCellView::handleRightMouseDown(QMouseEvent *event)
{
    if (!m_delegate || !m_delegate->entryRightMouseDown(m_entry, event))
        return false;
    event->accept();
    return true;
}

int TSLGitHistoryCellView::answeredHashViewMethods() const
{
    // A bit mask naming the two hash view calls implemented below; it has to change along with
    // them.
    return TSLCommitHashViewDelegate::OpenChangesetForCommitHashes | TSLCommitHashViewDelegate::OpenLinkForCommit;
}

void TSLGitHistoryCellView::hashViewOpenChangesetForCommitHashes(TSLCommitHashView &, const QStringList &hashes)
{
    if (m_delegate)
        m_delegate->cellOpenChangesetForHashes(this, hashes);
}

// The address comes from the repository's own settings file, so only web
// links are opened.
void TSLGitHistoryCellView::hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &)
{
    // Takes the commit the view holds, not the one handed over. Without a repository there are no
    // settings to make the address from.
    const std::shared_ptr<TSLGitCommit> &commit = view.commit();
    if (!commit || !commit->repository())
        return;
    const auto settings = commit->repository()->userSettings();
    if (settings)
        openChipWebLink(settings->urlForCommit(*commit));
}
