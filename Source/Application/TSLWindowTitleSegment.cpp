/*
 * Builds title segments, storing an empty string in place of a null one.
 */
#include "TSLWindowTitleSegment.h"

TSLWindowTitleSegment::TSLWindowTitleSegment(Kind kind, QString text)
    : m_kind(kind)
    , m_text(text.isNull() ? QString(QLatin1String("")) : std::move(text))
{
}

TSLWindowTitleSegment TSLWindowTitleSegment::textSegment(const QString &text)
{
    return TSLWindowTitleSegment(Text, text);
}
