/*
 * Lays out a small bold italic title over a wrapped subtitle, with a left margin that follows the
 * graph gutter.
 */
#include "TSLCommitListContextCellView.h"

#include <QLabel>
#include <QVBoxLayout>

TSLCommitListContextCellView::TSLCommitListContextCellView(QWidget *parent)
    : QWidget(parent)
    , m_titleField(new QLabel)
    , m_subtitleField(new QLabel)
{
    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 0.85);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_titleField->setFont(titleFont);
    QFont subtitleFont = font();
    subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * 0.85);
    m_subtitleField->setFont(subtitleFont);
    m_subtitleField->setForegroundRole(QPalette::PlaceholderText);
    m_subtitleField->setWordWrap(true);
    // Measured after the font is set, so the limit is two lines of the reduced size; further text
    // is cut off.
    m_subtitleField->setMaximumHeight(2 * m_subtitleField->fontMetrics().lineSpacing());
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->addWidget(m_titleField);
    layout->addWidget(m_subtitleField);
    layout->addStretch(1);
    // Gives the layout its first margins, so it has to come after the layout is installed.
    setGraphGutterWidth(0);
}

void TSLCommitListContextCellView::setGraphGutterWidth(double width)
{
    m_graphGutterWidth = width;
    // A gutter of 25 gives a left margin of 35; fractions are dropped.
    layout()->setContentsMargins(int(width + TextInset), 6, int(TextInset), 6);
}

void TSLCommitListContextCellView::configureWithTitle(const QString &title, const QString &subtitle)
{
    m_titleField->setText(title);
    m_subtitleField->setText(subtitle);
}
