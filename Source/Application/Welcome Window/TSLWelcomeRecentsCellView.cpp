/*
 * Fills one row of the recents list from a recent document. setRecentDocument stores the entry
 * weakly and, when it is a different object, runs configureForRecentDocument, which empties the
 * chip row, sets icon, title, subtitle and date, and adds revision chips for text comparisons of
 * Git versions and for changesets. Chips are made anew for each filling, while the separator label
 * is a single widget that moves between the cell and the chip row. The favourite star can be
 * refreshed alone through updateFavoriteButton.
 */
#include "TSLWelcomeRecentsCellView.h"

#include "PLRelativeDateTimeFormatter.h"
#include "TGCDifftoolConfiguration.h"
#include "TSComparisonDocument.h"
#include "TSDocument.h"
#include "TSLFavoriteDocumentsManager.h"
#include "TSLGitCommit.h"
#include "TSLGitHistoryItem.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLGlassChip.h"
#include "TSLRevisionTokenViewFactory.h"
#include "TSLSymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString recentsCellSymbolForType(quint64 documentType)
{
    switch (documentType) {
    case TSDocument::TextType:
        return QStringLiteral("Document/text.compare");
    case TSDocument::ImageType:
        return QStringLiteral("Document/image.compare");
    case TSDocument::FolderType:
        return QStringLiteral("Document/folder.compare");
    case TSDocument::ChangesetType:
        return QStringLiteral("git.logo");
    default:
        return QStringLiteral("doc.fill");
    }
}

// Text that stands back behind the title, still readable on the row's fill.
void setSecondaryTextColor(QLabel *label)
{
    // The colour comes from the label's own palette, so it follows the theme in force at this
    // moment; only its opacity drops, to 60 percent.
    QPalette palette = label->palette();
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.6f);
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The separator label is a plain child of the cell and enters no layout here; appendChip places it
// when a separator is needed. The parts that depend on an entry start hidden.
TSLWelcomeRecentsCellView::TSLWelcomeRecentsCellView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
    , m_textField(new QLabel(this))
    , m_chipRow(new QWidget(this))
    , m_chipLayout(new QHBoxLayout(m_chipRow))
    , m_vsLabel(new QLabel(this))
    , m_subtitleField(new QLabel(this))
    , m_dateField(new QLabel(this))
    , m_favoriteButton(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(22, 6, 22, 6);
    layout->setSpacing(12);
    m_imageView->setFixedSize(32, 32);
    m_imageView->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_imageView);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(8);
    QFont titleFont = m_textField->font();
    titleFont.setWeight(QFont::DemiBold);
    m_textField->setFont(titleFont);
    firstLine->addWidget(m_textField);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setSpacing(4);
    firstLine->addWidget(m_chipRow);
    firstLine->addStretch(1);
    lines->addLayout(firstLine);
    setSecondaryTextColor(m_subtitleField);
    lines->addWidget(m_subtitleField);
    layout->addLayout(lines, 1);
    setSecondaryTextColor(m_dateField);
    layout->addWidget(m_dateField, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_favoriteButton->setAutoRaise(true);
    // Without focus of its own, a click on the star leaves the keyboard with the list.
    m_favoriteButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_favoriteButton, 0, Qt::AlignVCenter);
    m_favoriteButton->hide();
    m_vsLabel->hide();
    m_chipRow->hide();
    m_subtitleField->hide();
}

// A date 59 seconds back gives 59 and reads as just now, one 60 seconds back goes to the
// formatter, and a future date gives a negative number and passes the first test. An invalid date
// gives 0 and so reads as just now.
QString TSLWelcomeRecentsCellView::dateTextForDate(const QDateTime &date, const QDateTime &now)
{
    // Future dates (a clock set back) read as just now too.
    if (date.secsTo(now) < JustNowSeconds)
        return JustNowText;
    return PLRelativeDateTimeFormatter::localizedStringForDate(date, now);
}

void TSLWelcomeRecentsCellView::setRecentDocument(const TSLRecentDocument::Pointer &entry)
{
    // Objects are compared, not their contents: an entry changed in place needs a direct call to
    // configureForRecentDocument. The new entry is stored first because that method reads it from
    // the member.
    const bool different = entry != m_recentDocument.lock();
    m_recentDocument = entry;
    if (different)
        configureForRecentDocument();
}

void TSLWelcomeRecentsCellView::clearChipRow()
{
    // Taking an item out of the layout frees neither the item nor its widget. Chips are deleted,
    // but the separator label is reused for the life of the cell, so it goes back to the cell
    // before the row is filled again.
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *view = item->widget()) {
            if (view == m_vsLabel) {
                m_vsLabel->setParent(this);
                m_vsLabel->hide();
            } else {
                view->deleteLater();
            }
        }
        delete item;
    }
}

void TSLWelcomeRecentsCellView::configureForRecentDocument()
{
    clearChipRow();
    // Cleared at the start, so a cell reused for an entry without a repository does not keep the
    // URL of the one before.
    m_repositoryURL.clear();
    const TSLRecentDocument::Pointer entry = m_recentDocument.lock();
    if (!entry) {
        m_imageView->clear();
        m_textField->clear();
        m_vsLabel->clear();
        m_subtitleField->clear();
        m_subtitleField->hide();
        m_dateField->clear();
        m_chipRow->hide();
        setToolTip(QString());
        updateFavoriteButton();
        return;
    }
    m_imageView->setPixmap(
        TSLSymbolImage::iconForSymbol(recentsCellSymbolForType(entry->documentType)).pixmap(IconPointSize + 8));
    // The title is set before the chips are added, because addChipsForGitVersions may replace it
    // with a file name. The row's visibility follows, as it depends on how many chips arrived.
    m_textField->setText(entry->title.isEmpty() ? entry->displayName : entry->title);
    addChipsForEntry(*entry);
    m_chipRow->setVisible(m_chipLayout->count() > 0);
    setToolTip(entry->pathString);
    m_subtitleField->setText(entry->subtitle);
    m_subtitleField->setVisible(!entry->subtitle.isEmpty());
    m_dateField->setText(dateTextForDate(entry->date, QDateTime::currentDateTime()));
    updateFavoriteButton();
}

void TSLWelcomeRecentsCellView::updateFavoriteButton()
{
    const TSLRecentDocument::Pointer entry = m_recentDocument.lock();
    m_favoriteButton->setVisible(entry != nullptr);
    if (!entry)
        return;
    const bool favorite = TSLFavoriteDocumentsManager::sharedManager().isFavorite(*entry);
    m_favoriteButton->setIcon(
        TSLSymbolImage::iconForSymbol(favorite ? QStringLiteral("star.fill") : QStringLiteral("star")));
    m_favoriteButton->setToolTip(favorite ? RemoveFromFavoritesToolTip : AddToFavoritesToolTip);
}

// A token without a view is skipped. The explicit show is needed for the separator label, which
// was hidden by name and would stay so inside a visible row.
void TSLWelcomeRecentsCellView::appendChip(QWidget *view)
{
    if (!view)
        return;
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_chipLayout->addWidget(view);
    view->show();
}

void TSLWelcomeRecentsCellView::addChipsForEntry(const TSLRecentDocument &entry)
{
    if (entry.documentType == TSDocument::TextType) {
        addChipsForGitVersions(entry);
        return;
    }
    if (entry.documentType != TSDocument::ChangesetType)
        return;
    // A changeset without a stored configuration or revision tokens keeps its title and gets no
    // chips.
    const auto configuration = entry.difftoolConfiguration();
    if (!configuration || !configuration->revisionTokens())
        return;
    m_repositoryURL = configuration->workingDirectoryURL();
    const auto repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(m_repositoryURL, false, false);
    for (const TSLGitRevisionToken &token : *configuration->revisionTokens())
        appendChip(viewForRevisionToken(token, repository));
}

void TSLWelcomeRecentsCellView::addChipsForGitVersions(const TSLRecentDocument &entry)
{
    // Two items that both have the relative path src/main.cpp give the title main.cpp and the row
    // A | B. If one path is empty or the two differ, as after a rename, the method returns early
    // and the title set before stays.
    const QList<TSLGitHistoryItem> items
        = TSComparisonDocument::usedGitHistoryItemsFromRestorableState(entry.restorableStateDictionary());
    // Two versions of one file only: a path the repository could not tell proves nothing.
    if (items.size() != 2 || items[0].relativePath().isEmpty() || items[0].relativePath() != items[1].relativePath())
        return;
    m_textField->setText(items[0].fileURL().fileName());
    for (const TSLGitHistoryItem &item : items) {
        const std::shared_ptr<TSLGitRepository> repository = item.commit() ? item.commit()->repository() : nullptr;
        // Each pass overwrites the URL, so the one from the second item remains, or an empty one
        // when that item has no repository.
        m_repositoryURL = repository ? repository->workingCopyURL() : QUrl();
        if (const std::optional<TSLGitRevisionToken> token = item.revisionToken())
            appendChip(viewForRevisionToken(*token, repository));
        // The test compares addresses, which works because the loop binds references to the list's
        // own elements; with copies it would never match. The separator follows the first item
        // even if that item gave no token.
        if (&item == &items.first()) {
            TSLGitRevisionToken separator;
            separator.type = TSLGitRevisionToken::RevisionSequenceOperator;
            separator.stringValue = QStringLiteral("|");
            appendChip(viewForRevisionToken(separator, nullptr));
        }
    }
}

QWidget *TSLWelcomeRecentsCellView::viewForRevisionToken(const TSLGitRevisionToken &token,
                                                         const std::shared_ptr<TSLGitRepository> &repository)
{
    // An operator token gets the shared label rather than a new widget, so the caller must not
    // delete the result.
    if (token.type == TSLGitRevisionToken::RevisionSequenceOperator) {
        m_vsLabel->setText(token.stringValue);
        return m_vsLabel;
    }
    QWidget *chip = TSLRevisionTokenViewFactory::viewForToken(token, repository);
    // The chip row owns the chip from here on, which also lets updateAppearanceForWindow find it
    // among the row's direct children.
    if (chip)
        chip->setParent(m_chipRow);
    return chip;
}

void TSLWelcomeRecentsCellView::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    // The search by type passes over the separator label, which has no active or inactive look to
    // update.
    for (auto *chip : m_chipRow->findChildren<TSLGlassChip *>(Qt::FindDirectChildrenOnly))
        chip->updateAppearanceForWindow(window, renderAsActive);
}
