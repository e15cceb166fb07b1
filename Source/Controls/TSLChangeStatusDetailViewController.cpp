/*
 * Builds a row of symbol and count pairs between brackets and keeps it in step with a map of
 * counts by status. loadView() creates every pair once; after that updateView() only hides, shows
 * and relabels them. Statistics may be set before the view exists: they are stored and shown when
 * it loads.
 */
#include "TSLChangeStatusDetailViewController.h"

#include "TSImageAdditions.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int ChangeStatusDetailSymbolSize = 11;

// Holds functions rather than finished icons and colours, so nothing is drawn or looked up until
// the row is built.
struct ChangeStatusDetailKind
{
    QIcon (*image)();
    QColor (*tint)();
};

// Statuses 1 to 6.
const std::array<ChangeStatusDetailKind, TSLChangeStatusDetailViewController::KindCount> &changeStatusDetailKinds()
{
    // An entry's index is its status minus one, which stackForStatus() and textForStatus() rely
    // on, so the order here must follow the status numbers.
    static const std::array<ChangeStatusDetailKind, TSLChangeStatusDetailViewController::KindCount> kinds = {{
        {changesetModifiedIcon, scopeModifiedStrokeColor},
        {changesetAddedIcon, scopeAddedStrokeColor},
        {changesetDeletedIcon, scopeDeletedStrokeColor},
        {changesetMovedIcon, scopeMovedStrokeColor},
        {changesetUntrackedIcon, scopeUntrackedColor},
        {changesetCopiedIcon, scopeMovedStrokeColor},
    }};
    return kinds;
}

} // namespace

TSLChangeStatusDetailViewController::TSLChangeStatusDetailViewController(QObject *parent)
    : TSViewController(parent)
{
}

void TSLChangeStatusDetailViewController::loadView()
{
    auto *root = new QWidget;
    auto *row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_leftParen = new QLabel(QStringLiteral("("));
    row->addWidget(m_leftParen);
    for (int index = 0; index < KindCount; ++index) {
        const ChangeStatusDetailKind &kind = changeStatusDetailKinds()[index];
        auto *stack = new QWidget;
        auto *stackRow = new QHBoxLayout(stack);
        stackRow->setContentsMargins(0, 0, 0, 0);
        stackRow->setSpacing(2);
        auto *symbol = new QLabel;
        symbol->setPixmap(TSLSymbolImage::tintedPixmap(kind.image(), ChangeStatusDetailSymbolSize, kind.tint()));
        stackRow->addWidget(symbol);
        auto *text = new QLabel(QStringLiteral("0"));
        stackRow->addWidget(text);
        row->addWidget(stack);
        m_stacks[index] = stack;
        m_texts[index] = text;
    }
    m_rightParen = new QLabel(QStringLiteral(")"));
    row->addWidget(m_rightParen);
    // Takes the spare width, so the pairs stay together at the left when some are hidden.
    row->addStretch();
    setView(root);
    // Has to follow setView(), because updateView() returns early while no view is loaded.
    updateView();
}

void TSLChangeStatusDetailViewController::setStatistics(const QMap<int, qint64> &statistics)
{
    m_statistics = statistics;
    updateView();
}

void TSLChangeStatusDetailViewController::updateView()
{
    if (!isViewLoaded())
        return;
    for (int status = 1; status <= KindCount; ++status) {
        // A status missing from the map counts as 0. With {1: 3, 3: 2} only the first and third
        // pairs show, reading 3 and 2; the brackets stay even when every pair is hidden.
        const qint64 count = m_statistics.value(status, 0);
        stackForStatus(status)->setHidden(count < 1);
        textForStatus(status)->setText(QString::number(quint64(std::max<qint64>(count, 0))));
    }
}

void TSLChangeStatusDetailViewController::setFontSize(double size)
{
    if (size == m_fontSize)
        return;
    // Asks for the view first so that the labels exist before they are given a font.
    view();
    m_fontSize = size;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(size);
    font = monospacedNumbersFont(font);
    for (QLabel *label : {m_leftParen, m_texts[1], m_texts[2], m_texts[3], m_texts[0], m_texts[4], m_rightParen})
        label->setFont(font);
}
