#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <memory>

class QDWDrawablePDF;

// A file's silhouette: the outline of a PDF artwork, scaled so that the
// artwork's width fills the view's width, filled with the text colour at
// a fifth strength (so it follows light and dark). Owned by its parent
// widget; main thread only.
class TSLFileClippedView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString DefaultFileName = QStringLiteral("TessellariumSolid");

    explicit TSLFileClippedView(QWidget *parent = nullptr);

    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    const std::shared_ptr<QDWDrawablePDF> &pdf() const { return m_pdf; }

    // The outline in the view's coordinates for its current width; empty
    // without an artwork.
    QPainterPath silhouettePath() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_fileName;
    std::shared_ptr<QDWDrawablePDF> m_pdf;
};
