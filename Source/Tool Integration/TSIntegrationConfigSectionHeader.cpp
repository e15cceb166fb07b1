/*
 * Reads a section header in one pass from left to right into a name and an optional subsection,
 * already normalised so that matching is a plain comparison of both.
 */
#include "TSIntegrationConfigSectionHeader.h"

std::optional<TSIntegrationConfigSectionHeader> TSIntegrationConfigSectionHeader::parse(QStringView text)
{
    if (!text.startsWith(u'['))
        return std::nullopt;
    qsizetype index = 1;
    const qsizetype length = text.size();
    while (index < length && !text[index].isSpace() && text[index] != u']' && text[index] != u'"')
        ++index;
    TSIntegrationConfigSectionHeader header;
    const QStringView name = text.mid(1, index - 1);
    if (name.isEmpty())
        return std::nullopt;
    while (index < length && text[index].isSpace())
        ++index;
    if (index < length && text[index] == u'"') {
        QString subsection;
        for (++index; index < length && text[index] != u'"'; ++index) {
            // A backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the subsection.
            if (text[index] == u'\\' && index + 1 < length)
                ++index;
            subsection.append(text[index]);
        }
        if (index >= length)
            return std::nullopt;
        ++index;
        // Set even for "", so [a ""] and [a] do not match.
        header.m_subsection = subsection;
    }
    if (index >= length || text[index] != u']')
        return std::nullopt;
    // The first dot splits: [Branch.Main.X] gives "branch" and "main.x". With a quoted subsection
    // the dot stays in the name.
    const qsizetype dot = name.indexOf(u'.');
    if (!header.m_subsection && dot >= 0) {
        header.m_lowercaseName = name.left(dot).toString().toLower();
        header.m_subsection = name.mid(dot + 1).toString().toLower();
    } else {
        header.m_lowercaseName = name.toString().toLower();
    }
    return header;
}

bool TSIntegrationConfigSectionHeader::matches(const TSIntegrationConfigSectionHeader &other) const
{
    return m_lowercaseName == other.m_lowercaseName && m_subsection == other.m_subsection;
}
