#pragma once

#include <QString>

// Resolution of symbolic links in paths. Linux has no alias files, so the
// alias forms resolve nothing and stand for the plain path. Reentrant.

// Nothing (a null string) when the path is no symbolic link; otherwise its
// destination, made absolute against the link's folder and standardised
// when it is relative.
QString stringByConditionallyResolvingSymlink(const QString &path);
// Always nothing: there are no alias files here.
QString stringByConditionallyResolvingAlias(const QString &path);
// The conditional result, or the path itself.
QString stringByResolvingSymlink(const QString &path);
QString stringByResolvingAlias(const QString &path);

// Follows links until a folder or a file that is no link; nothing when an
// item is missing or the links go round in a cycle (more than 40 steps, the
// kernel's own limit).
QString stringByIterativelyResolvingSymlinkOrAlias(const QString &path);
// Resolves every component of an absolute path in turn; nothing for a
// relative path or when any step gives nothing.
QString stringByResolvingSymlinksAndAliases(const QString &path);
