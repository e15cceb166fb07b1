#pragma once

#include <QByteArray>
#include <QString>

#include <getopt.h>

// One option a VLCLIArgumentParser accepts: its long name, its short
// character (also the value by which the parser reports it, for long-only
// options too) and whether it takes an argument. A plain value; reentrant.
class VLCLIOptionDefinition
{
public:
    // The long-option parser's argument requirements.
    static constexpr int NoArgument = no_argument;
    static constexpr int RequiredArgument = required_argument;
    static constexpr int OptionalArgument = optional_argument;

    static inline const QString LongOnlyKey = QStringLiteral("longOnly");

    VLCLIOptionDefinition(const QString &longOption, int shortOption, int argumentRequirement, bool longOnly);

    const QString &longOption() const { return m_longOption; }
    int shortOption() const { return m_shortOption; }
    int arugmentRequirement() const { return m_argumentRequirement; }
    bool longOnly() const { return m_longOnly; }

    // The long-option record of the C library. Its name points into this
    // definition, which must outlive the record's use.
    struct option optionRepresentation() const;

    // "longOption shortOption requirement YES|NO", the short option as a character.
    QString description() const;
    size_t hash() const;
    bool operator==(const VLCLIOptionDefinition &other) const;

private:
    QString m_longOption;
    QByteArray m_longOptionUtf8;
    int m_shortOption;
    int m_argumentRequirement;
    bool m_longOnly;
};
