#pragma once

#include <QJsonObject>

class CommitSummaryPopoverView;

// What the popover shows, for a check without pixels: its size, whether it
// scrolls, the texts of its shown labels, buttons and Markdown fields, the
// short hashes of its shown commit chips, the lines of its progress bars and
// quota hints, and its question field.
QJsonObject describeCommitSummaryPopover(const CommitSummaryPopoverView &popover);
