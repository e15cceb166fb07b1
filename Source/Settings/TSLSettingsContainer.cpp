#include "TSLSettingsContainer.h"

#include "SectionHeader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

static constexpr int kSettingsContainerPaddingAbove = 5;
static constexpr int kSettingsContainerPaddingBelow = 10;
static constexpr int kSettingsContainerRowSpacing = 8;
static constexpr int kSettingsContainerColumnSpacing = 8;

namespace {

// A section's content in its cell. Qt's own item answers the height of a
// content that wraps for the whole cell's width, though the content is laid
// out no wider than its maximum (and than its hint where it is aligned): a
// narrower column of text then needs more lines than its row is given, and
// its first and last lines are cut.
class SettingsSectionContentItem : public QWidgetItem
{
public:
    using QWidgetItem::QWidgetItem;

    int heightForWidth(int width) const override
    {
        int laidOut = std::min(width, maximumSize().width());
        if (alignment() & Qt::AlignHorizontal_Mask)
            laidOut = std::min(laidOut, sizeHint().width());
        return QWidgetItem::heightForWidth(laidOut);
    }
};

} // namespace

TSLSettingsContainer::TSLSettingsContainer(int minimumLabelWidth, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout)
{
    setFixedWidth(ContentWidth);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, kSettingsContainerPaddingAbove, 0, kSettingsContainerPaddingBelow);
    outer->addLayout(m_grid);
    // A pane shown in a taller window keeps its sections together at the top.
    outer->addStretch(1);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kSettingsContainerColumnSpacing);
    m_grid->setVerticalSpacing(kSettingsContainerRowSpacing);
    m_grid->setColumnMinimumWidth(0, minimumLabelWidth);
    m_grid->setColumnStretch(1, 1);
}

void TSLSettingsContainer::addSection(const TSLSettingsSection &section)
{
    auto *label = new SectionHeader(section.label, this);
    // The framework's labels are regular weight; bold is for headings inside a pane.
    QFont regular = label->font();
    regular.setBold(false);
    label->setFont(regular);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_grid->addWidget(label, m_nextGridRow, 0, Qt::AlignRight | Qt::AlignTop);

    auto *cell = new QWidget(this);
    auto *cellLayout = new QVBoxLayout(cell);
    cellLayout->setContentsMargins(section.contentPadding);
    // Top-aligned, so that a label growing to meet the content's baseline never moves the content.
    section.content->setParent(cell);
    auto *content = new SettingsSectionContentItem(section.content);
    content->setAlignment(section.contentAlignment | Qt::AlignTop);
    cellLayout->addItem(content);
    m_grid->addWidget(cell, m_nextGridRow, 1);
    ++m_nextGridRow;

    if (section.divider) {
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Sunken);
        m_grid->addWidget(divider, m_nextGridRow++, 0, 1, 2);
    }
    m_sections.append({label, section.content, section.labelAlignment});
    section.content->installEventFilter(this);
    scheduleLabelAlignment();
}

QLabel *TSLSettingsContainer::labelOfSection(int index) const
{
    return m_sections.at(index).label;
}

QWidget *TSLSettingsContainer::contentOfSection(int index) const
{
    return m_sections.at(index).content;
}

static std::optional<int> centredTextBaseline(const QWidget *view)
{
    const QFontMetrics metrics(view->font());
    return (view->height() - metrics.height()) / 2 + metrics.ascent();
}

static std::optional<int> ownTextBaseline(const QWidget *view)
{
    if (const auto *label = qobject_cast<const QLabel *>(view)) {
        if (label->text().isEmpty())
            return std::nullopt;
        const QFontMetrics metrics(label->font());
        const QRect contents = label->contentsRect();
        if (label->alignment() & Qt::AlignTop || label->wordWrap())
            return contents.top() + metrics.ascent();
        return contents.top() + (contents.height() - metrics.height()) / 2 + metrics.ascent();
    }
    const auto *button = qobject_cast<const QAbstractButton *>(view);
    if ((button && !button->text().isEmpty()) || qobject_cast<const QComboBox *>(view)
        || qobject_cast<const QLineEdit *>(view))
        return centredTextBaseline(view);
    return std::nullopt;
}

std::optional<int> TSLSettingsContainer::firstTextBaseline(const QWidget *view)
{
    if (const auto own = ownTextBaseline(view))
        return own;
    // The topmost line of text among the children; the leftmost on ties.
    std::optional<int> best;
    int bestX = 0;
    for (const QObject *object : view->children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (!child || child->isHidden() || child->isWindow())
            continue;
        const std::optional<int> inner = firstTextBaseline(child);
        if (!inner)
            continue;
        const int baseline = child->y() + *inner;
        if (!best || baseline < *best || (baseline == *best && child->x() < bestX)) {
            best = baseline;
            bestX = child->x();
        }
    }
    return best;
}

bool TSLSettingsContainer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::Show:
        scheduleLabelAlignment();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TSLSettingsContainer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    scheduleLabelAlignment();
}

void TSLSettingsContainer::scheduleLabelAlignment()
{
    if (m_alignmentScheduled)
        return;
    m_alignmentScheduled = true;
    // After the layouts have placed the contents' children.
    QTimer::singleShot(0, this, [this] {
        m_alignmentScheduled = false;
        alignLabels();
    });
}

void TSLSettingsContainer::alignLabels()
{
    for (const Row &row : std::as_const(m_sections)) {
        int offset = 0;
        if (row.alignment == TSLSettingsLabelAlignment::firstTextBaseline) {
            if (const std::optional<int> baseline = firstTextBaseline(row.content)) {
                const int contentBaseline = row.content->mapTo(this, QPoint(0, *baseline)).y();
                offset = std::max(0, contentBaseline - row.label->y() - QFontMetrics(row.label->font()).ascent());
            }
        } else {
            offset = std::max(0, row.content->mapTo(this, QPoint()).y() - row.label->y());
        }
        if (row.label->contentsMargins().top() != offset)
            row.label->setContentsMargins(0, offset, 0, 0);
    }
}

QWidget *TSLSettingsContainer::withSpaceBelow(QWidget *content, int space)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, space);
    layout->addWidget(content, 0, Qt::AlignLeft);
    return holder;
}
