/*
 * Builds three row widgets of the detail page and keeps their look in step with the data they are
 * given. The working-copy cell derives its subtitle and symbol colour from one changed count, and
 * repaints the symbol when the palette or style changes. The header cell keeps two titles and any
 * added controls in one inner layout, with a clear button at the far end. The cell for an empty
 * commit list turns a search text into Markdown that shows it literally.
 */
#include "TSLWelcomeRepositoryDetailCells.h"

#include "TSLSymbolImage.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

// The system's green for a clean working copy.
static const QColor workingCopyCleanColor(52, 199, 89);

TSLWelcomeWorkingCopyCellView::TSLWelcomeWorkingCopyCellView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
    , m_textField(new QLabel(this))
    , m_subtitleField(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 4, 14, 4);
    m_imageView->setFixedSize(SymbolPointSize + 6, SymbolPointSize + 6);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setAccessibleDescription(SymbolDescription);
    layout->addWidget(m_imageView);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QFont bold = m_textField->font();
    bold.setBold(true);
    m_textField->setFont(bold);
    texts->addWidget(m_textField);
    m_subtitleField->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(m_subtitleField);
    layout->addLayout(texts, 1);
}

// Picks the wording by number: 0 and 1 have fixed texts, and 12 gives "12 changes". The
// placeholder is replaced as plain text on a copy of the format, not parsed as a printf format.
QString TSLWelcomeWorkingCopyCellView::subtitleForChangedCount(quint64 changed)
{
    if (changed == 0)
        return NoChangesText;
    if (changed == 1)
        return OneChangeText;
    return QString(ChangesFormat).replace(QLatin1String("%ld"), QString::number(changed));
}

// Dims only the two labels. The widget itself stays enabled and the symbol keeps its tint.
void TSLWelcomeWorkingCopyCellView::setEnabledRow(bool enabled)
{
    m_enabled = enabled;
    m_textField->setEnabled(enabled);
    m_subtitleField->setEnabled(enabled);
}

void TSLWelcomeWorkingCopyCellView::setCellConfiguration(
    const TSLCommonComparisonMultiCellConfiguration::Pointer &configuration)
{
    m_cellConfiguration = configuration;
}

void TSLWelcomeWorkingCopyCellView::configureForWorkingCopyChanges(quint64 changed, quint64, quint64)
{
    // Must be set before updateColors(), which reads it through symbolTint().
    m_hasChanges = changed != 0;
    m_textField->setText(TitleText);
    m_subtitleField->setText(subtitleForChangedCount(changed));
    updateColors();
}

// Resets only the enabled state. Texts, symbol and stored configuration stay as they were until
// the cell is configured again.
void TSLWelcomeWorkingCopyCellView::prepareForReuse()
{
    setEnabledRow(true);
}

QColor TSLWelcomeWorkingCopyCellView::symbolTint() const
{
    return m_hasChanges ? QApplication::palette().color(QPalette::Highlight) : workingCopyCleanColor;
}

void TSLWelcomeWorkingCopyCellView::updateColors()
{
    // The tint is painted into the pixmap, so a new colour needs a new pixmap; the label would not
    // recolour it by itself.
    m_imageView->setPixmap(TSLSymbolImage::pixmapForSymbol(SymbolName, SymbolPointSize, symbolTint()));
}

void TSLWelcomeWorkingCopyCellView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateColors();
    QWidget::changeEvent(event);
}

TSLWelcomeRepositoryDetailHeaderCellView::TSLWelcomeRepositoryDetailHeaderCellView(QWidget *parent)
    : QWidget(parent)
    , m_stackView(new QHBoxLayout)
    , m_primaryTitleField(new QLabel(this))
    , m_secondaryTitleField(new QLabel(this))
    , m_clearButtton(new QToolButton(this))
{
    setObjectName(Identifier);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 2);
    m_stackView->setSpacing(6);
    QFont bold = m_primaryTitleField->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_primaryTitleField->setFont(bold);
    m_secondaryTitleField->setForegroundRole(QPalette::PlaceholderText);
    m_stackView->addWidget(m_primaryTitleField);
    m_stackView->addWidget(m_secondaryTitleField);
    // The inner layout was created without a parent; adding it here hands its ownership to the
    // outer one.
    layout->addLayout(m_stackView);
    layout->addStretch(1);
    m_clearButtton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("xmark.circle")));
    m_clearButtton->setAutoRaise(true);
    // Starts hidden, and this class never shows it: a page that wants the button has to do so.
    m_clearButtton->hide();
    layout->addWidget(m_clearButtton);
}

// Returns the added controls in layout order by leaving out the two titles. Items without a
// widget, such as spacers, are skipped. The widgets still belong to the header.
QList<QWidget *> TSLWelcomeRepositoryDetailHeaderCellView::leadingViews() const
{
    QList<QWidget *> views;
    for (int i = 0; i < m_stackView->count(); ++i) {
        QWidget *view = m_stackView->itemAt(i)->widget();
        if (view && view != m_primaryTitleField && view != m_secondaryTitleField)
            views.append(view);
    }
    return views;
}

void TSLWelcomeRepositoryDetailHeaderCellView::addLeadingView(QWidget *view)
{
    m_stackView->addWidget(view);
    // Adding to a layout does not bring back a view that was explicitly hidden before, so it is
    // shown here.
    view->show();
}

TSLWelcomeNoCommitFoundCellView::TSLWelcomeNoCommitFoundCellView(QWidget *parent)
    : QWidget(parent)
    , m_textField(new QLabel(this))
    , m_secondaryTextField(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 6, 14, 6);
    layout->setSpacing(2);
    QFont bold = m_textField->font();
    bold.setBold(true);
    m_textField->setFont(bold);
    layout->addWidget(m_textField);
    m_secondaryTextField->setTextFormat(Qt::MarkdownText);
    // Without text interaction the label ignores mouse presses, which then pass on to its parent.
    m_secondaryTextField->setTextInteractionFlags(Qt::NoTextInteraction);
    m_secondaryTextField->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_secondaryTextField);
}

QString TSLWelcomeNoCommitFoundCellView::secondaryTextForSearchString(const QString &searchString)
{
    if (searchString.isEmpty())
        return QString();
    // A backquote in the search text would end the code span early: the
    // span's fence is made one backquote longer than the longest run inside.
    qsizetype longestRun = 0;
    const QRegularExpression runs(QStringLiteral("`+"));
    for (auto match = runs.globalMatch(searchString); match.hasNext();)
        longestRun = std::max(longestRun, match.next().capturedLength());
    // Without backquotes the format's own single-backquote span is enough, and only the
    // placeholder inside it is replaced.
    if (longestRun == 0)
        return QString(FilterFormat).replace(QLatin1String("%@"), searchString);
    // For the search text a`b the longest run is 1, so the fence is two backquotes and the span
    // reads `` a`b ``. The inner spaces keep a backquote at either end of the text from joining
    // the fence, and Markdown drops them when it renders the span.
    const QString fence(longestRun + 1, QLatin1Char('`'));
    QString text = FilterFormat;
    text.replace(QLatin1String("`%@`"), fence + QLatin1Char(' ') + searchString + QLatin1Char(' ') + fence);
    return text;
}
