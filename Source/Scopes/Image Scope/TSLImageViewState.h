#pragma once

#include "TSLImageViewEnumerations.h"

#include <QPointF>
#include <QString>
#include <QVariantMap>

// The zoom and scroll position of an image view, saved per changeset item
// and restored later, with its dictionary form. A plain value; any thread.
class TSLImageViewState
{
public:
    static inline const QString ZoomFactorKey = QStringLiteral("zoomFactor");
    static inline const QString ZoomModeKey = QStringLiteral("zoomMode");
    static inline const QString RelativeScrollCenterXKey = QStringLiteral("relativeScrollCenterX");
    static inline const QString RelativeScrollCenterYKey = QStringLiteral("relativeScrollCenterY");

    double zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(double zoomFactor) { m_zoomFactor = zoomFactor; }
    qint64 zoomMode() const { return m_zoomMode; }
    void setZoomMode(qint64 zoomMode) { m_zoomMode = zoomMode; }
    // Fractions of the document's width and height.
    QPointF relativeScrollCenter() const { return m_relativeScrollCenter; }
    void setRelativeScrollCenter(QPointF center) { m_relativeScrollCenter = center; }

    QVariantMap stateDictionary() const;
    // Takes each entry that passes its test; the others leave their field as
    // it was. The two centre entries count only together.
    void restoreFromStateDictionary(const QVariantMap &dictionary);

private:
    double m_zoomFactor = 1.0;
    qint64 m_zoomMode = TSLImageZoomModeAdaptive;
    QPointF m_relativeScrollCenter{0.5, 0.5};
};
