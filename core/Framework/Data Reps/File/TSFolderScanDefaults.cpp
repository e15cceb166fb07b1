/*
 * Looks up a setting and falls back to defaultValue when the lookup gives an invalid QVariant.
 */
#include "TSFolderScanDefaults.h"

#include "PLUserDefaults.h"

QVariant TSFolderScanUserDefault(const QString &key, const QVariant &defaultValue)
{
    const QVariant value = PLUserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? value : defaultValue;
}
