/*
 * Shows the conflict title and sentence above a merge column and keeps the count of unresolved
 * conflicts. Setting the merge information rebuilds both texts through TSLMergeColumnHeaderText.
 * The widgets exist only after loadView, so the accessors and the rebuild ask for the view first.
 * The background and the title's colour are set separately, and a rebuild does not touch them.
 */
#include "TSLMergeColumnHeaderViewController.h"

#include "TSLCommitHashView.h"
#include "TSLGitMergeInformation.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TSLMergeColumnHeaderViewController::~TSLMergeColumnHeaderViewController() = default;

// Small text lets a title and two lines of the sentence fit between the
// shelf's border lines.
static QLabel *mergeHeaderLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(smallSystemFontSize());
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryLabelColor());
    label->setPalette(palette);
    return label;
}

// The tallest of the three fonts decides, since any line may mix plain text, a bold name and a
// hash. With spacings of 14, 16 and 15 the result is 16, so two lines need 32.
int TSLMergeColumnHeaderViewController::sentenceLineHeight(const QFont &font)
{
    // The hashes take the fixed family at the label's own size, in points or pixels as the label has it.
    QFont hashFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in points reports a pixel size of -1, and one sized in pixels reports -1
    // points, so just one of the two can be copied.
    if (font.pixelSize() > 0)
        hashFont.setPixelSize(font.pixelSize());
    else
        hashFont.setPointSizeF(font.pointSizeF());
    QFont nameFont = font;
    nameFont.setBold(true);
    return std::max(
        {QFontMetrics(font).lineSpacing(), QFontMetrics(hashFont).lineSpacing(), QFontMetrics(nameFont).lineSpacing()});
}

void TSLMergeColumnHeaderViewController::loadView()
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    // The title over at most two lines of sentence, in the middle of the shelf's 60 points.
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(1);
    m_titleLabel = mergeHeaderLabel(view);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_mergeLabel = mergeHeaderLabel(view);
    // Set explicitly, as the sentence arrives as markup with its text already escaped.
    m_mergeLabel->setTextFormat(Qt::RichText);
    m_mergeLabel->setWordWrap(true);
    // A narrow column keeps two whole lines from the top; the whole sentence is the tool tip.
    m_mergeLabel->setMaximumHeight(MaximumSentenceLines * sentenceLineHeight(m_mergeLabel->font()));
    // The label's width hint is ignored, so a long sentence wraps within the column and does not
    // push it wider.
    m_mergeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_baseStackView = new QWidget(view);
    auto *baseRow = new QHBoxLayout(m_baseStackView);
    baseRow->setContentsMargins(0, 0, 0, 0);
    m_baseHashView = new TSLCommitHashView(m_baseStackView);
    m_baseHashView->setControlSize(2);
    baseRow->addWidget(m_baseHashView);
    m_baseStackView->hide();
    // Equal stretches above and below keep the texts in the middle. The hidden base row takes no
    // height, so it does not shift them.
    column->addStretch();
    column->addWidget(m_titleLabel);
    column->addWidget(m_mergeLabel);
    column->addWidget(m_baseStackView);
    column->addStretch();
    setView(view);
}

QLabel *TSLMergeColumnHeaderViewController::titleLabel()
{
    // Asking for the view creates the label on first use; the other widget accessors do the same
    // for theirs.
    view();
    return m_titleLabel;
}

QLabel *TSLMergeColumnHeaderViewController::mergeLabel()
{
    view();
    return m_mergeLabel;
}

QWidget *TSLMergeColumnHeaderViewController::baseStackView()
{
    view();
    return m_baseStackView;
}

TSLCommitHashView *TSLMergeColumnHeaderViewController::baseHashView()
{
    view();
    return m_baseHashView;
}

TSLGitMergeInformation *TSLMergeColumnHeaderViewController::mergeInformation() const
{
    return m_mergeInformation;
}

// Built again for every call, the same object included: a refreshed
// information may have another type or other commits.
void TSLMergeColumnHeaderViewController::setMergeInformation(TSLGitMergeInformation *information)
{
    m_mergeInformation = information;
    rebuildTexts();
}

void TSLMergeColumnHeaderViewController::rebuildTexts()
{
    // Information may be set before the header has been shown, when the labels would still be
    // null.
    view();
    const TSLGitMergeInformation *information = m_mergeInformation;
    // Null information gives empty texts, which clears whatever the labels showed for an earlier
    // conflict.
    m_text = information
        ? TSLMergeColumnHeaderText::forMergeType(information->mergeType(),
                                                 TSLMergeColumnHeaderText::sideOfItem(information->headerAItem()),
                                                 TSLMergeColumnHeaderText::sideOfItem(information->headerBItem()))
        : TSLMergeColumnHeaderText();
    m_titleLabel->setText(m_text.title);
    m_mergeLabel->setText(m_text.sentence.isEmpty()
                              ? QString()
                              : m_text.richSentence(QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
    // Carries the whole sentence without markup, as the label may cut it off after its last full
    // line.
    m_mergeLabel->setToolTip(m_text.plainSentence());
    m_baseStackView->hide();
}

void TSLMergeColumnHeaderViewController::setNumberOfUnresolvedConflicts(quint64 count)
{
    // Setting the same count again emits nothing. A new count is stored before the signal, so a
    // slot that reads it gets the new value.
    if (count == m_numberOfUnresolvedConflicts)
        return;
    m_numberOfUnresolvedConflicts = count;
    emit numberOfUnresolvedConflictsChanged();
}

void TSLMergeColumnHeaderViewController::setBackgroundColor(const QColor &color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    QWidget *header = view();
    // An invalid colour turns the fill off, and what lies behind the header shows through.
    header->setAutoFillBackground(color.isValid());
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, color);
    header->setPalette(palette);
}

void TSLMergeColumnHeaderViewController::updateAppearanceForWindow(QWidget *, bool renderAsActive)
{
    // Going through the accessor loads the view, which makes the direct use of m_titleLabel below
    // valid. Only the title follows the window's state: the conflict colour when active, the
    // secondary colour otherwise. The sentence keeps its secondary colour.
    QPalette palette = titleLabel()->palette();
    palette.setColor(QPalette::WindowText, renderAsActive ? scopeConflictStrokeColor() : secondaryLabelColor());
    m_titleLabel->setPalette(palette);
}
