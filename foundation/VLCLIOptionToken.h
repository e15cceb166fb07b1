#pragma once

#include "VLCLIOptionDefinition.h"

#include <QString>

#include <optional>

// An option found by VLCLIArgumentParser: its definition (none for an option
// the parser did not know or whose argument was missing) and its argument
// (none when it has none). A plain value; reentrant.
class VLCLIOptionToken
{
public:
    VLCLIOptionToken(std::optional<VLCLIOptionDefinition> optionDefinition, std::optional<QString> argument);
    // A null text gives no argument; any other is read as UTF-8.
    static VLCLIOptionToken optionTokenWithOptionDefinition(std::optional<VLCLIOptionDefinition> optionDefinition,
                                                            const char *cStringArgument);

    const std::optional<VLCLIOptionDefinition> &optionDefinition() const { return m_optionDefinition; }
    const std::optional<QString> &argument() const { return m_argument; }

    QString description() const;
    bool operator==(const VLCLIOptionToken &other) const = default;

private:
    std::optional<VLCLIOptionDefinition> m_optionDefinition;
    std::optional<QString> m_argument;
};
