#include "TSLInfoValueField.h"

#include "TSLDifferenceTextAttributes.h"

TSLInfoValueField::TSLInfoValueField(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
}

void TSLInfoValueField::setAttributedStringValue(const TSLRichText &text)
{
    m_value = text;
    if (text.alignment)
        setAlignment(*text.alignment | (alignment() & Qt::AlignVertical_Mask));
    setText(TSLRichTextToHTML(text));
}
