#pragma once

#include <QPointer>
#include <QPushButton>

class TSLDelegatingButton;

// What a delegating button tells its target.
class TSLDelegatingButtonTarget
{
public:
    virtual ~TSLDelegatingButtonTarget() = default;
    virtual void highlightStateDidChange(TSLDelegatingButton *button) = 0;
};

// A button that tells its target each time its pressed look changes, so the
// target can draw the press itself (the file shelf's items do). The look is
// compared at every paint. Owned by its parent widget; main thread only.
class TSLDelegatingButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TSLDelegatingButton(QWidget *parent = nullptr);

    // Not owned; must outlive the button or be cleared.
    void setTarget(TSLDelegatingButtonTarget *target) { m_target = target; }
    bool previousHighlightState() const { return m_previousHighlightState; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TSLDelegatingButtonTarget *m_target = nullptr;
    bool m_previousHighlightState = false;
};
