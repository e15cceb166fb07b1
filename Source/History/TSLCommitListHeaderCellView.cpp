/*
 * Builds a date header from two nested layouts: the outer one stretches the tinted background over
 * the whole widget, the inner one insets the label within it. Both take their colour from the
 * palette's highlight.
 */
#include "TSLCommitListHeaderCellView.h"

#include <QHBoxLayout>
#include <QLabel>

TSLCommitListHeaderCellView::TSLCommitListHeaderCellView(QWidget *parent)
    : QWidget(parent)
    , m_backgroundView(new QWidget(this))
    , m_titleLabel(new QLabel)
{
    const QColor accent = palette().color(QPalette::Highlight);
    QColor tint = accent;
    tint.setAlphaF(0.15);
    m_backgroundView->setObjectName(QStringLiteral("commitListHeaderBackground"));
    // The selector names the background alone, so the label inside it does not inherit the tint
    // and rounding. HexArgb keeps the alpha of 0.15, which the default name format would drop.
    m_backgroundView->setStyleSheet(
        QStringLiteral("#commitListHeaderBackground { background: %1; border-radius: 5px; }")
            .arg(tint.name(QColor::HexArgb)));
    QFont font = m_titleLabel->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    m_titleLabel->setFont(font);
    QPalette labelPalette = m_titleLabel->palette();
    labelPalette.setColor(QPalette::WindowText, accent);
    m_titleLabel->setPalette(labelPalette);
    m_titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_backgroundView);
    auto *inner = new QHBoxLayout(m_backgroundView);
    inner->setContentsMargins(13, 0, 14, 0);
    inner->addWidget(m_titleLabel);
}

void TSLCommitListHeaderCellView::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
}
