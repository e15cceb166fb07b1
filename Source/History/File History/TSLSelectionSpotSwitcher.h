#pragma once

#include <QWidget>

class QToolButton;

// The A/B switcher of a history version: segment 0 "A" (tag 1) and segment 1
// "B" (tag 2), at most one of them selected. A click selects its segment
// and reports it; what the switcher then shows is its owner's to decide.
// Main thread only.
class TSLSelectionSpotSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit TSLSelectionSpotSwitcher(QWidget *parent = nullptr);

    // -1 when neither is selected.
    int selectedSegment() const;
    void setSelectedSegment(int segment);
    // The tag of the selected segment (1 A, 2 B); 0 when neither is selected.
    quint64 selectedTag() const;
    bool isSegmentSelected(int segment) const;
    QToolButton *segmentButton(int segment) const { return m_buttons[segment]; }

signals:
    void segmentClicked(int segment);

private:
    QToolButton *m_buttons[2];
};
