/*
 * Drives getopt_long with a short-option text and a long-option table built from the same
 * definitions, and turns each value it returns into a token. The short option is the key between
 * the two sides: the table makes getopt_long return it, and parse() looks the definition up by it.
 */
#include "VLCLIArgumentParser.h"

#include <vector>

// What getopt_long answers for a plain argument when the option text starts with "-".
static constexpr int kNonOptionValue = 1;

VLCLIArgumentParser::VLCLIArgumentParser(int argumentCount, char **arguments,
                                         QList<VLCLIOptionDefinition> optionDefinitions, bool allowsNonOptions)
    : m_argumentCount(argumentCount)
    , m_arguments(arguments)
    , m_optionDefinitions(std::move(optionDefinitions))
    , m_allowsNonOptions(allowsNonOptions)
{
}

QByteArray VLCLIArgumentParser::shortOptionText() const
{
    QByteArray text;
    // A leading "-" makes getopt_long report plain arguments in place; otherwise it moves them to
    // the end and they yield no token.
    if (m_allowsNonOptions)
        text += '-';
    // A plain "v" and an "o" that requires an argument give "-vo:" when plain arguments are
    // allowed. Long-only options are left out, so getopt_long knows them just through the table.
    for (const VLCLIOptionDefinition &definition : m_optionDefinitions) {
        if (definition.longOnly())
            continue;
        text += char(definition.shortOption());
        // An optional argument gets no colon: only "-xVALUE" would carry one, which the callers do not use.
        if (definition.arugmentRequirement() == VLCLIOptionDefinition::RequiredArgument)
            text += ':';
    }
    return text;
}

const VLCLIOptionDefinition *VLCLIArgumentParser::optionDefinitionForValue(int value) const
{
    for (const VLCLIOptionDefinition &definition : m_optionDefinitions) {
        if (definition.shortOption() == value)
            return &definition;
    }
    return nullptr;
}

std::optional<QList<VLCLIToken>> VLCLIArgumentParser::parse() const
{
    if (m_optionDefinitions.isEmpty())
        return std::nullopt;

    // The records point at names held by m_optionDefinitions, which stays unchanged during the
    // loop.
    std::vector<struct option> table;
    table.reserve(m_optionDefinitions.size() + 1);
    for (const VLCLIOptionDefinition &definition : m_optionDefinitions)
        table.push_back(definition.optionRepresentation());
    // getopt_long finds the end of the table by this zeroed record.
    table.push_back({nullptr, 0, nullptr, 0});
    const QByteArray shortOptions = shortOptionText();

    QList<VLCLIToken> tokens;
    int longIndex = 0;
    for (;;) {
        const int value = getopt_long(m_argumentCount, m_arguments, shortOptions.constData(), table.data(), &longIndex);
        if (value == -1)
            break;
        if (m_allowsNonOptions && value == kNonOptionValue) {
            tokens.append(VLCLIStringToken(optarg));
            continue;
        }
        // Unknown options and missing arguments ("?" and ":") match no definition; getopt_long has already said so on
        // stderr.
        const VLCLIOptionDefinition *definition = optionDefinitionForValue(value);
        if (!definition) {
            // An empty token marks the error for the caller, and parsing goes on with the next
            // argument.
            tokens.append(VLCLIOptionToken(std::nullopt, std::nullopt));
            continue;
        }
        // optarg is null when an optional argument was left out, which gives a token without one.
        const char *argument
            = definition->arugmentRequirement() != VLCLIOptionDefinition::NoArgument ? optarg : nullptr;
        tokens.append(VLCLIOptionToken::optionTokenWithOptionDefinition(*definition, argument));
    }
    return tokens;
}
