#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Why a scope will not let its document close yet, and what the user may do
// about it: the document shows the texts with one button per recovery option
// and calls attemptRecovery with the index of the option chosen. Main thread.
struct TSScopeCloseError
{
    QString description;
    QString recoverySuggestion;
    QStringList recoveryOptions;
    std::function<void(int optionIndex)> attemptRecovery;
};
