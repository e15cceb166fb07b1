#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class VLProcessInformation;

// What `git diff --name-status -z` names for the run of a `git difftool
// --dir-diff`: the folders git hands its tool carry no pairs (a rename is a
// file gone and a file new), so the same git is asked again, with the run's
// own revisions, paths and diff options, in the folder and environment the
// run had.
class TGCDirDiffNameStatus
{
public:
    struct Entry
    {
        // git's status letter: A, C, D, M, R, T, U or X.
        QChar status;
        // The same as path but for a rename or copy, where it is the source.
        QString oldPath;
        QString path;
        bool operator==(const Entry &) const = default;
    };

    // The run's list, asked of the `git difftool` above the helper that
    // calls the tool; empty when there is no such git or it cannot answer.
    static QList<Entry> entriesForHelper(const VLProcessInformation &helper);

    // The arguments after the program that turn a `git difftool` command line
    // (program first) into its `git diff --name-status -z`: difftool's own
    // options out, and git's -C too, since the list is asked in the folder they
    // led to. Empty when the line runs no difftool.
    static QStringList nameStatusArguments(const QStringList &difftoolCommandLine);
    // NUL-ended records of `--name-status -z`, paths as their bytes.
    static QList<Entry> entriesOfRecords(const QByteArray &records);
};
