#pragma once

#include <QIcon>
#include <QIconEngine>

// Draws a one-colour symbol (our own SVG pictures, the icon theme's symbolic
// icons) in the application palette's text colour for its mode, read at each
// paint, so the symbol stays readable in the light and the dark appearance and
// follows a change of appearance. Owned by the QIcon it backs; main thread only.
class TSLTemplateIconEngine : public QIconEngine
{
public:
    explicit TSLTemplateIconEngine(const QIcon &shape);

    static QColor tintForMode(QIcon::Mode mode);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    bool isNull() override;

private:
    QIcon m_shape;
};
