/*
 * Holds the values of one option and renders them as a getopt record, a description and a hash.
 * The UTF-8 name is made at construction so that the record has bytes to point at.
 */
#include "VLCLIOptionDefinition.h"

#include <QHash>

#include <bit>

VLCLIOptionDefinition::VLCLIOptionDefinition(const QString &longOption, int shortOption, int argumentRequirement,
                                             bool longOnly)
    : m_longOption(longOption)
    , m_longOptionUtf8(longOption.toUtf8())
    , m_shortOption(shortOption)
    , m_argumentRequirement(argumentRequirement)
    , m_longOnly(longOnly)
{
}

struct option VLCLIOptionDefinition::optionRepresentation() const
{
    // The null flag makes getopt_long return the short option instead of storing it.
    return {m_longOptionUtf8.constData(), m_argumentRequirement, nullptr, m_shortOption};
}

QString VLCLIOptionDefinition::description() const
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(m_longOption, QChar(char32_t(m_shortOption)))
        .arg(m_argumentRequirement)
        .arg(m_longOnly ? QStringLiteral("YES") : QStringLiteral("NO"));
}

size_t VLCLIOptionDefinition::hash() const
{
    const size_t longOptionHash = qHash(m_longOption);
    // Equal definitions hash equally, but unequal ones may collide: a required argument (1) and
    // long-only (1) cancel out, and operator== tells them apart.
    return std::rotl(longOptionHash, 32) ^ size_t(m_shortOption) ^ size_t(m_argumentRequirement) ^ size_t(m_longOnly);
}

bool VLCLIOptionDefinition::operator==(const VLCLIOptionDefinition &other) const
{
    return m_longOption == other.m_longOption && m_shortOption == other.m_shortOption
        && m_argumentRequirement == other.m_argumentRequirement && m_longOnly == other.m_longOnly;
}
