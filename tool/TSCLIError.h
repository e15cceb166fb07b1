#pragma once

#include <string>

// An error the command-line tool makes itself: domain "TSDiffErrorDomain",
// code 1, its message as the localized description. A plain value.
class TSCLIError
{
public:
    static constexpr char Domain[] = "TSDiffErrorDomain";
    static constexpr int Code = 1;

    explicit TSCLIError(std::string localizedDescription, std::string underlyingDescription = {})
        : m_localizedDescription(std::move(localizedDescription))
        , m_underlyingDescription(std::move(underlyingDescription))
    {
    }

    std::string domain() const { return Domain; }
    int code() const { return Code; }
    const std::string &localizedDescription() const { return m_localizedDescription; }
    // The description of the system error behind this one, or empty.
    const std::string &underlyingDescription() const { return m_underlyingDescription; }

    bool operator==(const TSCLIError &) const = default;

private:
    std::string m_localizedDescription;
    std::string m_underlyingDescription;
};
