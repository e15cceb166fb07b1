/*
 * Provides a fixed set of formatters, each a static inside its function, which C++ initializes
 * once even when threads race for the first call. The helpers styles and fromTemplate fill the
 * options and leave locale and time zone at their defaults. Both are resolved when the formatter
 * is constructed, so a later change of the system's zone does not reach one already made.
 */
#include "PLDateFormatterTSLGitFormatters.h"

namespace TSLGitFormatters {

using Style = PLDateFormatter::Style;
using Context = PLDateFormatter::Context;

static PLDateFormatter::Options styles(Style date, Style time, bool relative, Context context = Context::Standalone)
{
    PLDateFormatter::Options options;
    options.dateStyle = date;
    options.timeStyle = time;
    options.relative = relative;
    options.context = context;
    return options;
}

static PLDateFormatter::Options fromTemplate(const char *patternTemplate, Context context = Context::Standalone)
{
    PLDateFormatter::Options options;
    options.patternTemplate = QString::fromLatin1(patternTemplate);
    options.context = context;
    return options;
}

const PLDateFormatter &shortGitDateFormatter()
{
    static const PLDateFormatter formatter(styles(Style::ShortStyle, Style::NoStyle, true));
    return formatter;
}

const PLDateFormatter &shortGitTodayDateFormatter()
{
    // No date part at all: the time alone, with seconds in the medium style.
    static const PLDateFormatter formatter(styles(Style::NoStyle, Style::MediumStyle, false));
    return formatter;
}

const PLDateFormatter &mediumGitDateFormatter()
{
    static const PLDateFormatter formatter(styles(Style::ShortStyle, Style::ShortStyle, true));
    return formatter;
}

const PLDateFormatter &mediumGitNonRelativeDateFormatter()
{
    static const PLDateFormatter formatter(styles(Style::ShortStyle, Style::ShortStyle, false));
    return formatter;
}

const PLDateFormatter &mediumGitTodayDateFormatter()
{
    static const PLDateFormatter formatter(styles(Style::ShortStyle, Style::MediumStyle, true));
    return formatter;
}

const PLDateFormatter &fullGitDateFormatter()
{
    // The order of the fields in a template does not matter, as the locale arranges them; "j" asks
    // for its preferred hour cycle, 12 or 24 hours.
    static const PLDateFormatter formatter(fromTemplate("yyyyLLLLdjmma"));
    return formatter;
}

const PLDateFormatter &weekdayFormatter()
{
    static const PLDateFormatter formatter(fromTemplate("cccc"));
    return formatter;
}

const PLDateFormatter &generalFileDateFormatter()
{
    static const PLDateFormatter formatter(styles(Style::MediumStyle, Style::ShortStyle, true));
    return formatter;
}

const PLDateFormatter &secondsFileDateFormatter()
{
    static const PLDateFormatter formatter(styles(Style::MediumStyle, Style::MediumStyle, true, Context::ListItem));
    return formatter;
}

const PLDateFormatter &subSecondsFileDateFormatter()
{
    // "HH" asks for the 24-hour clock whatever the locale prefers. QDateTime counts milliseconds,
    // so the fourth fraction digit is always 0: 123 ms reads 1230.
    static const PLDateFormatter formatter(fromTemplate("ddMMyy HH:mm:ss,SSSS", Context::ListItem));
    return formatter;
}

} // namespace TSLGitFormatters
