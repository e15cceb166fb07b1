#pragma once

#include "VLCLIOptionDefinition.h"
#include "VLCLIToken.h"

#include <QList>

#include <optional>

// Turns an argument vector into tokens with the C library's long-option
// parser (getopt_long). That parser keeps its position in process-wide state
// that is not reset here, and it may reorder the vector: a process parses
// its arguments once, from one thread.
class VLCLIArgumentParser
{
public:
    // The vector is borrowed and must outlive parse(). Definitions are tried
    // in the given order when a value matches several.
    VLCLIArgumentParser(int argumentCount, char **arguments, QList<VLCLIOptionDefinition> optionDefinitions,
                        bool allowsNonOptions);

    // The tokens in argument order; none without definitions. Plain arguments
    // are tokens only when non-options are allowed.
    std::optional<QList<VLCLIToken>> parse() const;

    const QList<VLCLIOptionDefinition> &optionDefinitions() const { return m_optionDefinitions; }
    bool allowsNonOptions() const { return m_allowsNonOptions; }

private:
    QByteArray shortOptionText() const;
    const VLCLIOptionDefinition *optionDefinitionForValue(int value) const;

    int m_argumentCount;
    char **m_arguments;
    QList<VLCLIOptionDefinition> m_optionDefinitions;
    bool m_allowsNonOptions;
};
