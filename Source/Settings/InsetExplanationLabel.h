#pragma once

#include <QWidget>

class QLabel;

// Text in the callout size and the secondary colour, wrapping as its width asks.
QLabel *makeSecondaryCalloutLabel(const QString &text, QWidget *parent = nullptr);

// The explanation under a check box of a settings pane: a secondary callout
// text 20 points in from the leading edge, every wrapped line starting there.
// Main thread.
class InsetExplanationLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Indent = 20;

    explicit InsetExplanationLabel(const QString &text, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_text; }

private:
    QLabel *m_text;
};
