#pragma once

#include "TSToolbarSegmentedControlSegment.h"

#include <QColor>
#include <QFont>

// The one segment of the folder toolbar's copy button: its label drawn inside
// the button in semibold small text, on a grey fill that is strong while the
// button is active and faint otherwise. Main thread only.
class TSFolderToolbarCopyControlSegment : public TSToolbarSegmentedControlSegment
{
    Q_OBJECT

public:
    static constexpr double ActiveFillAlpha = 0.7;
    static constexpr double InactiveFillAlpha = 0.15;
    static constexpr int LabelPointSize = 11;

    struct Look
    {
        QColor fill;
        QColor text;
        bool operator==(const Look &) const = default;
    };
    // The fill and label colours for the state, under the palette.
    static Look lookFor(bool active, const QPalette &palette);

    explicit TSFolderToolbarCopyControlSegment(QWidget *parent = nullptr);

    bool active() const { return m_active; }
    // A change redraws the segment.
    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
};
