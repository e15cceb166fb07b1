#pragma once

#include "TSLRichText.h"

#include <QLabel>

// A plain label of the inspector that shows a short rich text and keeps it,
// so that the texts its formatters set can be read back. Main thread.
class TSLInfoValueField : public QLabel
{
    Q_OBJECT

public:
    explicit TSLInfoValueField(QWidget *parent = nullptr);

    void setAttributedStringValue(const TSLRichText &text);
    TSLRichText attributedStringValue() const { return m_value; }

private:
    TSLRichText m_value;
};
