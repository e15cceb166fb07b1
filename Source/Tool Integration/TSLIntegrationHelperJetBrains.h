#pragma once

#include "PLError.h"

#include <QString>
#include <QStringList>

// Makes the JetBrains IDEs use tsdiff as their external diff and merge tool,
// or stops them, through the "diff.xml" of each installed product's
// "options" folder under $XDG_CONFIG_HOME/JetBrains. A diff.xml that exists
// but does not parse is refused, never replaced; only options with our
// values are taken out again. The IDEs rewrite their settings when they
// quit, so a running IDE may undo the change. Works on the files on the
// calling thread, one call at a time.
class TSLIntegrationHelperJetBrains
{
public:
    virtual ~TSLIntegrationHelperJetBrains() = default;

    // The folder whose entries are the products; empty without a home.
    virtual QString baseApplicationSupportURL() const;
    // One diff.xml per product, existing or not, in listing order.
    QStringList allDiffConfigFileURLs() const;

    bool isConfiguredForInstalledProducts() const;
    bool configureWithFileURL(const QString &file, PLError *error) const;
    bool disableWithFileURL(const QString &file, PLError *error) const;
    // Every product is tried; the first error is handed out.
    bool configureForAllProducts(PLError *error) const;
    bool disableForAllProducts(PLError *error) const;

    // The tsdiff the IDEs are given: the link's absolute path.
    static QString tsdiffPath();

private:
    bool forAllProducts(bool (TSLIntegrationHelperJetBrains::*operation)(const QString &, PLError *) const,
                        const char *failureLog, PLError *error) const;
};
