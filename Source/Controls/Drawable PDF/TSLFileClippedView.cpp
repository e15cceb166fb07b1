#include "TSLFileClippedView.h"

#include "QDWDrawablePDF.h"

#include <QPainter>
#include <QTransform>

TSLFileClippedView::TSLFileClippedView(QWidget *parent)
    : QWidget(parent)
{
    setFileName(DefaultFileName);
}

void TSLFileClippedView::setFileName(const QString &name)
{
    if (name == m_fileName && m_pdf)
        return;
    m_fileName = name;
    m_pdf = QDWDrawablePDF::pdfNamed(name);
    update();
}

// The artwork stands on the view's bottom edge, as its page does on the
// page's origin; page y runs up, the view's down.
QPainterPath TSLFileClippedView::silhouettePath() const
{
    if (!m_pdf || m_pdf->size().width() <= 0)
        return {};
    const std::optional<QPainterPath> outline = m_pdf->path();
    if (!outline)
        return {};
    const double scale = width() / m_pdf->size().width();
    QTransform transform;
    transform.translate(0, height());
    transform.scale(scale, -scale);
    return transform.map(*outline);
}

void TSLFileClippedView::paintEvent(QPaintEvent *)
{
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.2f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(silhouettePath(), fill);
}
