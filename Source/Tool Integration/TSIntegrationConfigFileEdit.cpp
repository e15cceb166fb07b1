/*
 * Keeps one replacement of a text range as a value and carries it out directly on the caller's
 * string.
 */
#include "TSIntegrationConfigFileEdit.h"

TSIntegrationConfigFileEdit TSIntegrationConfigFileEdit::editWithRange(qsizetype location, qsizetype length,
                                                                       QString replacementString)
{
    TSIntegrationConfigFileEdit edit;
    edit.m_location = location;
    edit.m_length = length;
    edit.m_replacementString = std::move(replacementString);
    return edit;
}

qsizetype TSIntegrationConfigFileEdit::applyToString(QString &text) const
{
    text.replace(m_location, m_length, m_replacementString);
    // Replacing 2 characters by 5 answers 3; a pure removal answers a negative number.
    return m_replacementString.size() - m_length;
}

QString TSIntegrationConfigFileEdit::description() const
{
    // The replacement goes in last, so that a "%2" inside it is not taken for a place marker.
    return QStringLiteral("<TSIntegrationConfigFileEdit %1 {%2, %3} `%4`>")
        .arg(QString::number(reinterpret_cast<quintptr>(this), 16))
        .arg(m_location)
        .arg(m_length)
        .arg(m_replacementString);
}
