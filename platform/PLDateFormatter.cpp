/*
 * Writes dates and date spans through ICU's C interface. The constructor settles on one
 * UDateFormat, from a pattern, a template or the styles; stringFromDate and datePattern then use
 * it under the mutex until the destructor closes it. PLDateIntervalString opens and closes its own
 * format at each call. All of them pass zones through icuZoneID and collect ICU's output with
 * icuText. A null m_format marks a formatter ICU refused, and its methods then return empty
 * strings.
 */
#include "PLDateFormatter.h"
#include "PLDateIntervalFormatter.h"
#include "PLICULocale.h"

#include <unicode/udat.h>
#include <unicode/udateintervalformat.h>
#include <unicode/udatpg.h>
#include <unicode/udisplaycontext.h>

#include <algorithm>
#include <functional>
#include <vector>

static const UChar *utf16(const QString &text)
{
    // The pointer leads into the string's own storage, so the QString must stay alive and
    // unchanged during the ICU call; callers therefore keep zone and pattern in named variables.
    return reinterpret_cast<const UChar *>(text.utf16());
}

// The text an ICU call writes into a buffer, asked again with a larger
// buffer when the first was too small; null when ICU fails.
static QString icuText(const std::function<int32_t(UChar *buffer, int32_t capacity, UErrorCode *status)> &write)
{
    std::vector<UChar> buffer(128);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = write(buffer.data(), int32_t(buffer.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions return at once when the status passed in is already a failure, so without
        // this reset the second attempt would write nothing.
        status = U_ZERO_ERROR;
        // On overflow ICU still reports the full length it needs. A text of 200 units fails in the
        // first 128 and gets a buffer of 201, the extra one for the terminating null.
        buffer.resize(size_t(length) + 1);
        length = write(buffer.data(), int32_t(buffer.size()), &status);
    }
    return U_FAILURE(status) ? QString() : QString::fromUtf16(buffer.data(), length);
}

// ICU's name of the zone: Qt names a fixed offset "UTC+02:00", ICU "GMT+02:00".
static QString icuZoneID(const QTimeZone &zone)
{
    const QTimeZone chosen = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    QString id = QString::fromUtf8(chosen.id());
    // The sign is part of the test so that plain "UTC" and names such as "Europe/Paris" pass
    // unchanged.
    if (id.startsWith(QLatin1String("UTC+")) || id.startsWith(QLatin1String("UTC-")))
        id.replace(0, 3, QStringLiteral("GMT"));
    return id;
}

static UDateFormatStyle icuStyle(PLDateFormatter::Style style, bool relative)
{
    // Indexed by the numeric value of Style, so the order must follow that enum. Values outside 0
    // to 4 are clamped: 7 would give UDAT_FULL.
    static const UDateFormatStyle styles[] = {UDAT_NONE, UDAT_SHORT, UDAT_MEDIUM, UDAT_LONG, UDAT_FULL};
    const UDateFormatStyle plain = styles[std::clamp(int(style), 0, 4)];
    return relative && plain != UDAT_NONE ? UDateFormatStyle(plain | UDAT_RELATIVE) : plain;
}

QString PLDateFormatter::localizedPatternFromTemplate(const QString &patternTemplate, const QString &localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator *generator = udatpg_open(PLICULocaleID(localeName).constData(), &status);
    if (U_FAILURE(status))
        return QString();
    // The generator has to stay open until icuText returns, since the lambda may run twice.
    const QString pattern = icuText([&](UChar *buffer, int32_t capacity, UErrorCode *error) {
        return udatpg_getBestPattern(generator, utf16(patternTemplate), int32_t(patternTemplate.size()), buffer,
                                     capacity, error);
    });
    udatpg_close(generator);
    return pattern;
}

QString PLDateIntervalString(const QDateTime &from, const QDateTime &to, const QString &skeleton,
                             const QString &localeName, const QTimeZone &timeZone)
{
    if (!from.isValid() || !to.isValid())
        return QString();
    const QString zone = icuZoneID(timeZone);
    UErrorCode status = U_ZERO_ERROR;
    UDateIntervalFormat *format = udtitvfmt_open(PLICULocaleID(localeName).constData(), utf16(skeleton),
                                                 int32_t(skeleton.size()), utf16(zone), int32_t(zone.size()), &status);
    if (U_FAILURE(status))
        return QString();
    const QString text = icuText([&](UChar *buffer, int32_t capacity, UErrorCode *writeStatus) {
        // Both ends are passed as UTC instants, so the zones the QDateTime values carry do not
        // matter; the zone given at opening decides the days and hours written.
        return udtitvfmt_format(format, UDate(from.toMSecsSinceEpoch()), UDate(to.toMSecsSinceEpoch()), buffer,
                                capacity, nullptr, writeStatus);
    });
    udtitvfmt_close(format);
    return text;
}

PLDateFormatter::PLDateFormatter(const Options &options)
    : m_options(options)
{
    const QByteArray locale = PLICULocaleID(options.localeName);
    const QString zone = icuZoneID(options.timeZone);
    QString pattern = options.pattern;
    // A template ICU finds no pattern for leaves this empty, and the styles are used after all.
    if (pattern.isEmpty() && !options.patternTemplate.isEmpty())
        pattern = localizedPatternFromTemplate(options.patternTemplate, options.localeName);
    UErrorCode status = U_ZERO_ERROR;
    // UDAT_PATTERN in both style places makes ICU read the pattern argument. In the other call the
    // time style comes before the date style, and only the date is given the relative flag.
    if (!pattern.isEmpty())
        m_format = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), utf16(zone), int32_t(zone.size()),
                             utf16(pattern), int32_t(pattern.size()), &status);
    else
        m_format = udat_open(icuStyle(options.timeStyle, false), icuStyle(options.dateStyle, options.relative),
                             locale.constData(), utf16(zone), int32_t(zone.size()), nullptr, 0, &status);
    if (U_FAILURE(status)) {
        m_format = nullptr;
        return;
    }
    // A date stands alone ("Today", not "today" as inside a sentence) or heads a list item.
    status = U_ZERO_ERROR;
    // The status is not looked at afterwards: a formatter that did not take the context still
    // formats.
    udat_setContext(m_format,
                    options.context == Context::ListItem ? UDISPCTX_CAPITALIZATION_FOR_UI_LIST_OR_MENU
                                                         : UDISPCTX_CAPITALIZATION_FOR_STANDALONE,
                    &status);
}

PLDateFormatter::~PLDateFormatter()
{
    if (m_format)
        udat_close(m_format);
}

QString PLDateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!m_format || !date.isValid())
        return QString();
    // An instant without a zone: 23:30 UTC is written as 01:30 of the next day by a formatter made
    // for GMT+02:00.
    const UDate when = UDate(date.toMSecsSinceEpoch());
    // Held until icuText has returned, so it covers both attempts at filling the buffer.
    std::lock_guard lock(m_mutex);
    return icuText([&](UChar *buffer, int32_t capacity, UErrorCode *status) {
        return udat_format(m_format, when, buffer, capacity, nullptr, status);
    });
}

QString PLDateFormatter::datePattern() const
{
    if (!m_format)
        return QString();
    std::lock_guard lock(m_mutex);
    return icuText([&](UChar *buffer, int32_t capacity, UErrorCode *status) {
        // False asks for the standard pattern letters instead of the locale's own.
        return udat_toPattern(m_format, false, buffer, capacity, status);
    });
}
