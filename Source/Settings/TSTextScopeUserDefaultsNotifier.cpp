/*
 * Announces a changed settings key as a one-element list, through a single notifier created on
 * first use and never deleted.
 */
#include "TSTextScopeUserDefaultsNotifier.h"

#include <QVariantMap>

TSTextScopeUserDefaultsNotifier &TSTextScopeUserDefaultsNotifier::sharedNotifier()
{
    static auto *notifier = new TSTextScopeUserDefaultsNotifier;
    return *notifier;
}

void TSTextScopeUserDefaultsNotifier::postTextScopeDefaultsChange(const QString &keyName)
{
    emit textScopeUserDefaultsDidChange(QVariantMap{{ChangedKeysKey, QStringList{keyName}}});
}
