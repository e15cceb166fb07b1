/*
 * Writes one of four spacings, chosen by exact, case-sensitive key; an unmatched key changes
 * nothing, and the tab stops and default tab interval have no key.
 */
#include "VLParagraphStyle.h"

bool VLParagraphStyle::setValueForKey(double value, const QString &key)
{
    if (key == QLatin1String("lineHeightMultiple"))
        m_lineHeightMultiple = value;
    else if (key == QLatin1String("lineSpacing"))
        m_lineSpacing = value;
    else if (key == QLatin1String("paragraphSpacing"))
        m_paragraphSpacing = value;
    else if (key == QLatin1String("paragraphSpacingBefore"))
        m_paragraphSpacingBefore = value;
    else
        return false;
    return true;
}
