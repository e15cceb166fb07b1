#pragma once

#include "PLError.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

class TSDocument;
class VLTextViewControllerEditingDelegate;

// What the text scope's data controller asks of the scope that owns it (the
// text scope view controller): its document, its own settings, the subtitle
// and completion notice, and the sheets shown on the layout's window. Main
// thread only.
class TSTextScopeDataControllerHost
{
public:
    virtual TSDocument *document() const = 0;
    virtual std::optional<QVariantMap> scopeDefaults() const = 0;
    virtual void setScopeDefaultsValue(const QString &key, const QVariant &value) = 0;
    virtual bool shouldHighlightSyntax() const = 0;
    // The comparison can run on normalised JSON, and does now.
    virtual bool supportsNormalizing() const { return false; }
    virtual bool isNormalized() const { return false; }
    // Compares the normalised (or the plain) texts from now on.
    virtual void setNormalized(bool) { }
    // The scope's data controller, which the layout's change stepper keeps; null in the base.
    virtual QObject *dataControllerObject() const { return nullptr; }
    // Where typing in a merge's merged pane goes, to keep the markers true; none in the base.
    virtual VLTextViewControllerEditingDelegate *mergedTextEditingDelegate() { return nullptr; }
    virtual bool didShowViewAnimations() const = 0;
    virtual void updateDocumentSubtitle() = 0;
    virtual void postLocalDiffCompletedNotification() = 0;
    // A new comparison was presented: a search that shows is run again.
    virtual void updateSearchIfNeeded() { }
    // Shows the error as a sheet on the layout's window; the completion gets
    // the index of the recovery option chosen, or -1 when it had none.
    virtual void presentErrorSheet(const PLError &error, std::function<void(int optionIndex)> completion) = 0;
    // Takes the sheet down with the return code, without calling its completion.
    virtual void endErrorSheet(int returnCode) = 0;

protected:
    ~TSTextScopeDataControllerHost() = default;
};
