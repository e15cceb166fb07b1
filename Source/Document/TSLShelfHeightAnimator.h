#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

// Shows and hides a shelf by running its height to the shelf's height or 0
// and its opacity to 1 or 0 (0.2 s, ease in and out). A later call takes
// over: the earlier one's handler hears false, the latest hears true once
// the shelf is settled. Owned by the shelf's controller; main thread only.
class TSLShelfHeightAnimator : public QObject
{
    Q_OBJECT

public:
    TSLShelfHeightAnimator(QWidget *shelf, int shownHeight, QObject *parent);

    // The running show or hide; null between them.
    QVariantAnimation *runningAnimation() const;
    void setHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler);

private:
    void finish(bool hidden, quint64 generation);

    QPointer<QWidget> m_shelf;
    int m_shownHeight;
    QPointer<QGraphicsOpacityEffect> m_opacity;
    QPointer<QVariantAnimation> m_animation;
    std::function<void(bool)> m_pendingCompletion;
    quint64 m_generation = 0;
};
