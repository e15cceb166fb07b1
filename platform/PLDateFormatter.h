#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <mutex>

#include <unicode/udat.h>

// Dates written as the user's locale writes them, on ICU: date and time
// styles with relative days ("Today", "Yesterday"), a fixed pattern, or the
// pattern the locale prefers for a template of fields ("yyyyLLLLdjmma").
// Immutable once made; a formatter may be shared by threads (each
// formatting holds its lock). One that needs another time zone is made anew.
class PLDateFormatter
{
public:
    enum Style : int { NoStyle = 0, ShortStyle = 1, MediumStyle = 2, LongStyle = 3, FullStyle = 4 };
    enum class Context { Standalone, ListItem };

    struct Options
    {
        Style dateStyle = NoStyle;
        Style timeStyle = NoStyle;
        // Today, yesterday and the like by word; with styles only (ICU has no
        // relative form of a pattern).
        bool relative = false;
        // A fixed pattern; wins over the styles.
        QString pattern;
        // Fields whose locale pattern is used; wins over the styles, not over a pattern.
        QString patternTemplate;
        Context context = Context::Standalone;
        // ICU's locale name ("en_US"); empty for the application's locale.
        QString localeName;
        // Invalid for the system's time zone.
        QTimeZone timeZone;
    };

    explicit PLDateFormatter(const Options &options);
    ~PLDateFormatter();
    PLDateFormatter(const PLDateFormatter &) = delete;
    PLDateFormatter &operator=(const PLDateFormatter &) = delete;

    const Options &options() const { return m_options; }
    // Empty for an invalid date or when ICU refused the formatter.
    QString stringFromDate(const QDateTime &date) const;
    // The pattern ICU formats with (for styles, its pattern of the locale).
    QString datePattern() const;

    // The locale's pattern for the fields of the template.
    static QString localizedPatternFromTemplate(const QString &patternTemplate, const QString &localeName);

private:
    Options m_options;
    mutable std::mutex m_mutex;
    UDateFormat *m_format = nullptr;
};
