#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Display names of file URLs, as a file manager shows them: used to sort
// folder rows and to tell apart two files of the same name in labels.
// Linux file systems give no localised names and hide no extensions, so a
// display name is the plain name of the path's last component. Reentrant.

// The last path component's name; "/" for the root.
QString grnl_displayNameForLastPathComponent(const QUrl &url);

// Compares the components of the two URLs' standardised paths from the end.
// At the first pair that differs: for each URL, the display name of its path
// cut after that component. When one path only has more components: the
// empty string for the shorter and, for the longer, the display name of its
// path cut after its first component beyond the shared part. Nothing for
// equal paths or a list that does not hold exactly two URLs.
std::optional<QStringList> grnl_displayNamesForDivergentComponentsOfURLs(const QList<QUrl> &urls);
