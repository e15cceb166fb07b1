#pragma once

#include "PLError.h"

#include <QString>
#include <QStringList>

#include <functional>

// Makes the JetBrains IDEs use tsdiff as their external diff and merge tool,
// or stops them, through the "diff.xml" of each installed product's
// "options" folder under $XDG_CONFIG_HOME/JetBrains. A diff.xml that exists
// but does not parse is refused, never replaced. Only the options we set
// change, every other byte of the file stays; what the user had in them is
// recorded and put back when ours are taken out, the file and component
// going again when we made them. The IDEs rewrite their settings when they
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
    // replaced, when given, gets the user's options that ours replaced.
    bool configureWithFileURL(const QString &file, PLError *error, QStringList *replaced = nullptr) const;
    bool disableWithFileURL(const QString &file, PLError *error) const;
    // Every product is tried; the first error is handed out. notice, when
    // given, names the user's options that ours replaced; empty for none.
    bool configureForAllProducts(PLError *error, QString *notice = nullptr) const;
    bool disableForAllProducts(PLError *error) const;

    // The tsdiff the IDEs are given: the link's absolute path.
    static QString tsdiffPath();

private:
    bool forAllProducts(const std::function<bool(const QString &, PLError *)> &operation, const char *failureLog,
                        PLError *error) const;
};
