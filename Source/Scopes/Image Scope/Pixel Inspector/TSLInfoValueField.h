#pragma once

#include "TSLRichText.h"

#include <QLabel>

// A plain label of the inspector that shows a short rich text and keeps it,
// so that the texts its formatters set can be read back. It can show its
// runs some points smaller than they are set, and can pick that itself:
// the largest size at which each line of the text fits its width, down to
// the smallest fitting size before a line wraps. Main thread.
class TSLInfoValueField : public QLabel
{
    Q_OBJECT

public:
    explicit TSLInfoValueField(QWidget *parent = nullptr);

    void setAttributedStringValue(const TSLRichText &text);
    TSLRichText attributedStringValue() const { return m_value; }

    // Each run is shown this many points smaller than it is set.
    void setPointSizeReduction(double points);
    double pointSizeReduction() const { return m_pointSizeReduction; }
    void setShrinksToFit(bool shrinks);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString htmlWithReduction(double points) const;
    void shrinkToFit();

    TSLRichText m_value;
    double m_pointSizeReduction = 0;
    bool m_shrinksToFit = false;
};
