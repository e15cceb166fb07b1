/*
 * Paints one line of text, cut after the last whole word that fits. The cut is worked out again
 * from text() and the present room on each paint, so there is no stored result to renew when the
 * text, font or width changes.
 */
#include "TSLWordElidingLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {

const QString Ellipsis = QStringLiteral("…");

} // namespace

TSLWordElidingLabel::TSLWordElidingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString TSLWordElidingLabel::elidedAtWordEnd(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString fitting;
    for (qsizetype index = 1; index < text.size(); ++index) {
        // A word ends at a space that follows a non-space: in "ab  cd" index 2 counts and index 3
        // does not. Starting at 1 keeps index - 1 valid.
        if (!text.at(index).isSpace() || text.at(index - 1).isSpace())
            continue;
        const QString candidate = text.left(index) + Ellipsis;
        // Each later word end is wider still.
        if (metrics.horizontalAdvance(candidate) > width)
            break;
        fitting = candidate;
    }
    return fitting.isEmpty() ? metrics.elidedText(text, Qt::ElideRight, width) : fitting;
}

QSize TSLWordElidingLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // Counts the same margins that paintEvent() takes off, so "…" still has its room at the
    // minimum width.
    return {fontMetrics().horizontalAdvance(Ellipsis) + margins.left() + margins.right() + 2 * margin(),
            whole.height()};
}

void TSLWordElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = elidedAtWordEnd(text(), fontMetrics(), room.width());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}
