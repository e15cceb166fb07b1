#pragma once

#include "TSRunScriptOperation.h"

// The check of the command-line tool: the check script of "tsdiff" run with
// this application's own tsdiff as its one argument. Its exit status says
// which tsdiff the user's search path selects (0 ours, 2 a broken link,
// 210 another one); parseOutput reads the path and link target it reports.
class TSCheckTSDiffOperation : public TSRunScriptOperation
{
    Q_OBJECT

public:
    TSCheckTSDiffOperation(const QString &scriptPath, const QString &applicationToolPath);

    struct Report
    {
        QString path;
        QString target;
    };
    // A later line of the same kind replaces an earlier one.
    static Report parseOutput(const QString &output);
};
