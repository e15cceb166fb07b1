/*
 * Lays out a window title as a row of labels and chips above a subtitle, and measures and
 * describes it. Applying a descriptor replaces the row's widgets, then updates the subtitle, the
 * accessible text and the look, in that order. The size is not cached: it is measured from the
 * widgets now in the row, and both size hints draw on it. The last active state is remembered, so
 * chips made later start with the look the window has.
 */
#include "TSLMainWindowTitleView.h"

#include "TSLReferenceView.h"
#include "TSLRevisionTokenViewFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A view's own size, or its fitting size when it gives none.
QSize contentSizeOf(const QWidget *view)
{
    const QSize size = view->sizeHint();
    if (size.width() > 0 && size.height() > 0)
        return size;
    // An invalid hint is -1 by -1; raising it to zero keeps it from shrinking the sums in
    // idealContentSize().
    return view->minimumSizeHint().expandedTo(QSize(0, 0));
}

} // namespace

TSLMainWindowTitleView::TSLMainWindowTitleView(QWidget *parent)
    : QWidget(parent)
{
    resize(InitialSize);
    m_titleRow = new QWidget(this);
    m_titleRowLayout = new QHBoxLayout(m_titleRow);
    m_titleRowLayout->setContentsMargins(0, 0, 0, 0);
    m_titleRowLayout->setSpacing(RowSpacing);
    m_titleRowLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_subtitleField = new QLabel(QString(QLatin1String("")), this);
    QFont small = m_subtitleField->font();
    // A 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_subtitleField->setFont(small);
    m_subtitleField->setForegroundRole(QPalette::PlaceholderText);
    // Plain text, so a subtitle holding angle brackets is shown as written and not read as markup.
    m_subtitleField->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleRow);
    layout->addWidget(m_subtitleField);
    // The fixed vertical policy holds the view at the height of sizeHint(), while the width may
    // grow or shrink.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TSLMainWindowTitleView::minimumSizeHint() const
{
    // Narrower than the ideal width, so a layout can squeeze the title, but with the full height
    // kept.
    return QSize(MinimumWidth, idealContentSize().height());
}

QLabel *TSLMainWindowTitleView::textViewForSegment(const TSLWindowTitleSegment &segment) const
{
    // Made without a parent: the caller owns the label until a layout on a widget takes it in.
    auto *label = new QLabel(segment.text());
    label->setTextFormat(Qt::PlainText);
    QFont titleFont = font();
    titleFont.setBold(true);
    label->setFont(titleFont);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

void TSLMainWindowTitleView::applyDescriptor(const TSLWindowTitleDescriptor &descriptor)
{
    m_descriptor = descriptor;
    // takeAt() only detaches an item, and deleting a widget item leaves its widget alive, so both
    // are deleted. Reading index 0 until null empties the row.
    while (QLayoutItem *item = m_titleRowLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TSLWindowTitleSegment &segment : descriptor.segments) {
        QWidget *view = nullptr;
        const auto &token = segment.token();
        // A segment marked as a token but carrying none falls through to the text branch.
        if (segment.kind() == TSLWindowTitleSegment::Token && token) {
            // An operator reads as plain title text, never as a chip.
            if (token->type == TSLGitRevisionToken::RevisionSequenceOperator)
                view = textViewForSegment(TSLWindowTitleSegment::textSegment(token->stringValue));
            else
                view = TSLRevisionTokenViewFactory::viewForToken(*token, segment.repository());
            if (auto *reference = qobject_cast<TSLReferenceView *>(view))
                reference->setCompressibleInTitlebar(true);
        } else {
            view = textViewForSegment(segment);
        }
        // A token for which the factory gives no view is left out of the row.
        if (view)
            m_titleRowLayout->addWidget(view);
    }
    m_subtitleField->setText(descriptor.subtitle);
    updateAccessibilityForDescriptor(descriptor);
    // Tells the enclosing layout that the size hints have changed.
    updateGeometry();
    // Comes after the row is filled, because the new chips have not yet been told the window's
    // state.
    updateAppearanceForWindow(window(), m_lastRenderAsActive);
}

QSize TSLMainWindowTitleView::idealContentSize() const
{
    int rowWidth = 0;
    int rowHeight = 0;
    int counted = 0;
    for (int index = 0; index < m_titleRowLayout->count(); ++index) {
        const QWidget *view = m_titleRowLayout->itemAt(index)->widget();
        // A hidden view adds neither width nor spacing.
        if (!view || view->isHidden())
            continue;
        const QSize size = contentSizeOf(view);
        // Spacing goes before each counted view but the first: views 80 and 60 wide give 80 + 4 +
        // 60 = 144.
        rowWidth += size.width() + (counted > 0 ? RowSpacing : 0);
        rowHeight = std::max(rowHeight, size.height());
        ++counted;
    }
    const QSize subtitle = contentSizeOf(m_subtitleField);
    // The wider of the two lines decides, within the bounds: 144 is raised to 180, and 1000 is cut
    // to 900.
    const int width = std::clamp(std::max(subtitle.width(), rowWidth), MinimumIdealWidth, MaximumIdealWidth);
    // The two lines are counted as overlapping by one pixel: 20 and 14 give 33, while 16 and 12
    // give 27, which is raised to 30.
    const int height = std::max(rowHeight + subtitle.height() - 1, MinimumIdealHeight);
    return QSize(width, height);
}

void TSLMainWindowTitleView::updateAccessibilityForDescriptor(const TSLWindowTitleDescriptor &descriptor)
{
    QStringList parts;
    for (const TSLWindowTitleSegment &segment : descriptor.segments) {
        if (const auto &token = segment.token()) {
            const QString value = TSLRevisionTokenViewFactory::accessibilityValueForToken(*token, segment.repository());
            // A token without a value is skipped whole, so its label is not read out alone.
            if (!value.isEmpty())
                parts.append(QStringLiteral("%1 %2").arg(
                    TSLRevisionTokenViewFactory::accessibilityLabelForToken(*token, segment.repository()), value));
        } else if (!segment.text().isEmpty()) {
            parts.append(segment.text());
        }
    }
    // The fallback title speaks when no segment had anything to say. Parts "a", "|" and "b" with
    // the subtitle "main" read "a | b. main".
    QString text = parts.isEmpty() ? descriptor.fallbackTitle : parts.join(QLatin1Char(' '));
    if (!descriptor.subtitle.isEmpty())
        text = QStringLiteral("%1. %2").arg(text, descriptor.subtitle);
    setAccessibleName(text);
    setAccessibleDescription(text);
}

void TSLMainWindowTitleView::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    // Stored before the chips are told, for applyDescriptor() to pass on to the chips it makes
    // later.
    m_lastRenderAsActive = renderAsActive;
    for (int index = 0; index < m_titleRowLayout->count(); ++index) {
        // The cast gives null for plain labels, which do not take part in window state changes.
        if (auto *receiver = dynamic_cast<TSWindowStateChange *>(m_titleRowLayout->itemAt(index)->widget()))
            receiver->updateAppearanceForWindow(window, renderAsActive);
    }
}
