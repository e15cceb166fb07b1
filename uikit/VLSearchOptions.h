#pragma once

#include <QString>

#include <cstdint>

// Names of the application's search settings in the user defaults; the kit
// itself neither registers nor reads them.
inline const QString VLSearchOptionsSearchScopeUserDefaultsKey
    = QStringLiteral("VLSearchOptionsSearchScopeUserDefaultsKey");
inline const QString VLSearchOptionsSearchModeUserDefaultsKey
    = QStringLiteral("VLSearchOptionsSearchModeUserDefaultsKey");
inline const QString VLSearchOptionsSearchCaseSensitiveKey = QStringLiteral("VLSearchOptionsSearchCaseSensitiveKey");

// Settings of one search, all off (and scope 0) in a new value. The textual
// search ignores them; they are carried for the application. Plain value; any thread.
class VLSearchOptions
{
public:
    static VLSearchOptions defaultOptions() { return {}; }

    bool isCaseInsensitive() const { return m_caseInsensitive; }
    void setCaseInsensitive(bool insensitive) { m_caseInsensitive = insensitive; }
    // Its values are the application's.
    std::uint64_t scope() const { return m_scope; }
    void setScope(std::uint64_t scope) { m_scope = scope; }
    bool dotMatchesNewLine() const { return m_dotMatchesNewLine; }
    void setDotMatchesNewLine(bool matches) { m_dotMatchesNewLine = matches; }
    bool invertGreediness() const { return m_invertGreediness; }
    void setInvertGreediness(bool invert) { m_invertGreediness = invert; }
    bool respectCaptureSubgroups() const { return m_respectCaptureSubgroups; }
    void setRespectCaptureSubgroups(bool respect) { m_respectCaptureSubgroups = respect; }

    bool operator==(const VLSearchOptions &) const = default;

private:
    bool m_caseInsensitive = false;
    std::uint64_t m_scope = 0;
    bool m_dotMatchesNewLine = false;
    bool m_invertGreediness = false;
    bool m_respectCaptureSubgroups = false;
};
