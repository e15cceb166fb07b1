#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A section header of a Git-style configuration file as git reads it: the
// section name without regard to case, the subsection ("[difftool \"X\"]")
// exactly, the old "[section.sub]" form with its subsection lowercased.
// A plain value, reentrant.
class TSIntegrationConfigSectionHeader
{
public:
    // Reads the header at the start of text (its "["); none when it is no
    // well-formed header. What follows the closing bracket is not looked at.
    static std::optional<TSIntegrationConfigSectionHeader> parse(QStringView text);

    bool matches(const TSIntegrationConfigSectionHeader &other) const;

private:
    QString m_lowercaseName;
    std::optional<QString> m_subsection;
};
