/*
 * Takes over the label and font, which nothing changes afterwards.
 */
#include "VLLineFoldingTextAttachment.h"

VLLineFoldingTextAttachment::VLLineFoldingTextAttachment(QString text, QFont font)
    : m_text(std::move(text))
    , m_font(std::move(font))
{
}
