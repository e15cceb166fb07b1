#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// A view that turns a plain click into its action, sent to its target (held
// weakly: a target that is gone gets nothing). A click with any modifier key
// does nothing, and the click never reaches the views below. Owned by its
// parent widget; main thread only.
class TSLClickActionView : public QWidget
{
    Q_OBJECT

public:
    using ClickAction = std::function<void(QObject *target, TSLClickActionView *sender)>;

    explicit TSLClickActionView(QWidget *parent = nullptr);

    void setClickTarget(QObject *target);
    const ClickAction &clickAction() const { return m_clickAction; }
    void setClickAction(ClickAction action) { m_clickAction = std::move(action); }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QObject> m_clickTarget;
    ClickAction m_clickAction;
};
