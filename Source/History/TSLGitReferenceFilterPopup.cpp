/*
 * Shows the rows its controller supplies and reports which one is highlighted and, at the end,
 * which one was chosen. Keyboard focus stays in the search field; an event filter on it takes the
 * navigation keys and moves the list's current row, while the mouse does the same by hovering.
 * Each list row has an entry at the same index in m_items, and the match range travels to the
 * delegate in item data roles. Return, Escape, a click and hiding all end in finish, which reports
 * once and closes.
 */
#include "TSLGitReferenceFilterPopup.h"

#include "TSLRevisionTokenViewFactory.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const int ReferenceFilterListWidth = 280;
const int ReferenceFilterVisibleRows = 12;

QFont heavyReferenceFilterFont(QFont font)
{
    font.setWeight(QFont::Black);
    return font;
}

// Draws a row's title in three runs: before, inside and after its matched range.
class TSLGitReferenceFilterRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the row without its text, so background and icon look native, and the title
    // is then painted over it run by run. For "feature/login" with start 8 and length 3 the runs
    // are "feature/", "log" and "in".
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        const QString title = index.data(Qt::DisplayRole).toString();
        const qsizetype start = index.data(TSLGitReferenceFilterPopup::MatchStartRole).toLongLong();
        const qsizetype length = index.data(TSLGitReferenceFilterPopup::MatchLengthRole).toLongLong();
        // A tag other than 0 marks the no-match row, which is drawn in the disabled text colour.
        const bool noMatchRow = index.data(TSLGitReferenceFilterPopup::TagRole).toInt() != 0;
        const QRect textRect
            = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &background, option.widget);
        const QColor text = option.palette.color(
            noMatchRow ? QPalette::Disabled : QPalette::Active,
            option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
        painter->save();
        // A title wider than the row is cut off here instead of running over its neighbours.
        painter->setClipRect(textRect);
        qreal x = textRect.left();
        const auto drawRun = [&](const QString &run, const QFont &font, const QColor &colour, const QColor &fill) {
            // A match at the very start or end of the title leaves an empty run, which is skipped.
            if (run.isEmpty())
                return;
            // Measured in the run's own font, as heavy type is wider; the next run starts where
            // this one ends.
            const QFontMetricsF metrics(font);
            const QRectF runRect(x, textRect.top(), metrics.horizontalAdvance(run), textRect.height());
            if (fill.isValid())
                painter->fillRect(runRect, fill);
            painter->setFont(font);
            painter->setPen(colour);
            painter->drawText(runRect, Qt::AlignVCenter | Qt::AlignLeft, run);
            x = runRect.right();
        };
        QColor matchText = text;
        matchText.setAlphaF(0.7);
        QColor matchFill = option.palette.color(QPalette::Highlight);
        matchFill.setAlphaF(0.25);
        const QFont heavy = heavyReferenceFilterFont(option.font);
        // The no-match row has no match length: everything from the start position on is heavy,
        // without a tint.
        if (noMatchRow) {
            drawRun(title.left(start), option.font, text, QColor());
            drawRun(title.mid(start), heavy, text, QColor());
        } else {
            drawRun(title.left(start), option.font, text, QColor());
            drawRun(title.mid(start, length), heavy, matchText, matchFill);
            drawRun(title.mid(start + length), option.font, text, QColor());
        }
        painter->restore();
    }
};

} // namespace

TSLGitReferenceFilterPopup::TSLGitReferenceFilterPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_searchField(new TSLRefsMenuSearchField)
    , m_regexButton(new QToolButton)
    , m_searchRow(new QWidget)
    , m_listWidget(new QListWidget)
{
    setFrameShape(QFrame::StyledPanel);
    // The pop-up deletes itself after closing, so whoever shows it must not keep a plain pointer
    // past finished.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *rowLayout = new QHBoxLayout(m_searchRow);
    rowLayout->setContentsMargins(6, 4, 6, 4);
    rowLayout->addWidget(new QLabel(tr("Filter References:")));
    rowLayout->addWidget(m_searchField, 1);
    m_regexButton->setText(QStringLiteral(".*"));
    m_regexButton->setCheckable(true);
    m_regexButton->setToolTip(tr("Regular Expression"));
    // The button and the list refuse focus, so that typing goes on in the search field after a
    // click on either.
    m_regexButton->setFocusPolicy(Qt::NoFocus);
    rowLayout->addWidget(m_regexButton);

    m_listWidget->setItemDelegate(new TSLGitReferenceFilterRowDelegate(m_listWidget));
    m_listWidget->setFocusPolicy(Qt::NoFocus);
    // Without mouse tracking itemEntered would come only while a mouse button is held down, and
    // hovering would not move the highlight.
    m_listWidget->setMouseTracking(true);
    m_listWidget->setMinimumWidth(ReferenceFilterListWidth);
    m_listWidget->setFixedHeight(m_listWidget->sizeHintForRow(0) > 0
                                     ? m_listWidget->sizeHintForRow(0) * ReferenceFilterVisibleRows
                                     : 22 * ReferenceFilterVisibleRows);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(m_searchRow);
    layout->addWidget(m_listWidget);

    m_searchField->installEventFilter(this);
    connect(m_listWidget, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { m_listWidget->setCurrentItem(item); });
    connect(m_listWidget, &QListWidget::currentRowChanged, this, [this] {
        if (QAction *item = highlightedItem())
            emit highlighted(item);
    });
    connect(m_listWidget, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_listWidget->row(item);
        // The entry is null for the no-match row and for a reference whose action has been
        // deleted; a click there does nothing.
        if (row >= 0 && row < m_items.size() && m_items.at(row))
            finish(m_items.at(row));
    });
}

void TSLGitReferenceFilterPopup::setRows(const QList<Row> &rows)
{
    m_listWidget->clear();
    m_items.clear();
    for (const Row &row : rows) {
        auto *listItem = new QListWidgetItem(row.item->icon(), row.item->text(), m_listWidget);
        listItem->setData(MatchStartRole, qlonglong(row.matchStart));
        listItem->setData(MatchLengthRole, qlonglong(row.matchLength));
        // Appended in step with the list rows, as every lookup goes from row number to entry.
        m_items.append(row.item);
    }
    // Comes after both lists are filled: the change of row looks its action up in m_items and
    // emits highlighted.
    if (!rows.isEmpty())
        m_listWidget->setCurrentRow(0);
}

// The tag must not be 0, or the delegate would draw the row as a reference.
void TSLGitReferenceFilterPopup::showNoMatchRow(int tag, const QString &leading, const QString &trailing)
{
    m_listWidget->clear();
    m_items.clear();
    auto *listItem = new QListWidgetItem(leading + QLatin1Char(' ') + trailing, m_listWidget);
    listItem->setFlags(Qt::NoItemFlags);
    // The heavy part begins after the joining space: with "No match for" (12 characters) and "foo"
    // the start is 13.
    listItem->setData(MatchStartRole, qlonglong(leading.size() + 1));
    listItem->setData(TagRole, tag);
    // The null entry keeps rows and entries in step and makes Return on this row finish without a
    // choice.
    m_items.append(nullptr);
}

QAction *TSLGitReferenceFilterPopup::highlightedItem() const
{
    const int row = m_listWidget->currentRow();
    return row >= 0 && row < m_items.size() ? m_items.at(row).data() : nullptr;
}

void TSLGitReferenceFilterPopup::finish(QAction *chosenItem)
{
    if (m_finished)
        return;
    // Set before the signal and before close, because closing hides the pop-up and hideEvent calls
    // finish again with null; that second call must not report.
    m_finished = true;
    emit finished(chosenItem);
    close();
}

// Sees the search field's key presses before the field does. Returning true keeps a key from it;
// other keys go on to the field and edit the search text.
bool TSLGitReferenceFilterPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_searchField || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    switch (keyEvent->key()) {
    case Qt::Key_Escape:
        finish(nullptr);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(highlightedItem());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = keyEvent->key() == Qt::Key_Up ? -1 : 1;
        const int row = m_listWidget->currentRow() + step;
        // The highlight stops at the first and last row without wrapping round. The key is
        // swallowed even then, so the field never acts on it.
        if (row >= 0 && row < m_items.size() && m_items.at(row))
            m_listWidget->setCurrentRow(row);
        return true;
    }
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void TSLGitReferenceFilterPopup::hideEvent(QHideEvent *event)
{
    // A click outside closes the pop-up without a choice.
    finish(nullptr);
    QFrame::hideEvent(event);
}
