#pragma once

#include "PLDateFormatter.h"

// The shared date formatters of commit lists, commit details, file
// histories, the repository browser and file properties, so that one date
// reads the same everywhere. Each is made on its first use and then the
// same object; any thread.
namespace TSLGitFormatters {

const PLDateFormatter &shortGitDateFormatter();
const PLDateFormatter &shortGitTodayDateFormatter();
const PLDateFormatter &mediumGitDateFormatter();
const PLDateFormatter &mediumGitNonRelativeDateFormatter();
const PLDateFormatter &mediumGitTodayDateFormatter();
const PLDateFormatter &fullGitDateFormatter();
const PLDateFormatter &weekdayFormatter();
const PLDateFormatter &generalFileDateFormatter();
const PLDateFormatter &secondsFileDateFormatter();
const PLDateFormatter &subSecondsFileDateFormatter();

} // namespace TSLGitFormatters
