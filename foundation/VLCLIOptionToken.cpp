/*
 * Builds option tokens from ready values or from a C string, and describes them.
 */
#include "VLCLIOptionToken.h"

VLCLIOptionToken::VLCLIOptionToken(std::optional<VLCLIOptionDefinition> optionDefinition,
                                   std::optional<QString> argument)
    : m_optionDefinition(std::move(optionDefinition))
    , m_argument(std::move(argument))
{
}

VLCLIOptionToken
VLCLIOptionToken::optionTokenWithOptionDefinition(std::optional<VLCLIOptionDefinition> optionDefinition,
                                                  const char *cStringArgument)
{
    std::optional<QString> argument;
    // An empty text is still an argument: "--name=" gives an empty string, not none.
    if (cStringArgument)
        argument = QString::fromUtf8(cStringArgument);
    return VLCLIOptionToken(std::move(optionDefinition), std::move(argument));
}

QString VLCLIOptionToken::description() const
{
    const QString null = QStringLiteral("(null)");
    // One arg() call fills both places, so a "%2" inside the definition's description is not
    // replaced by the argument.
    return QStringLiteral("<VLCLIOptionToken: definition:%1 argument:%2>")
        .arg(m_optionDefinition ? m_optionDefinition->description() : null, m_argument.value_or(null));
}
