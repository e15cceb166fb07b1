/*
 * Makes the texts of a shelf tile from a resource and applies a display name typed by the user.
 * The title, date and label functions only read what they are given, while applyTypedDisplayName
 * writes to the resource and then announces the change through the shared resource manager.
 */
#include "TSLFileShelfTexts.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "TSGitResource.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSResourceManager.h"

namespace TSLFileShelfTexts {

QString removeTitle(qsizetype numberOfDependentItems, const QString &titleWithoutDependents)
{
    // Zero and negative counts take the caller's title, 1 has a wording of its own, and 3 gives
    // "Remove (including 3 dependent items)".
    if (numberOfDependentItems <= 0)
        return titleWithoutDependents;
    if (numberOfDependentItems == 1)
        return RemoveWithOneDependentTitle;
    return RemoveWithDependentsFormat.arg(numberOfDependentItems);
}

DateLine dateLineFor(TSResource &resource)
{
    const QDateTime date = resource.contentModificationDate();
    if (!date.isValid())
        return {};
    using namespace TSLGitFormatters;
    // The Git test comes first, so a Git resource reads "Committed" whatever its origin is.
    if (dynamic_cast<TSGitResource *>(&resource))
        return {CommittedFormat.arg(fullGitDateFormatter().stringFromDate(date)),
                secondsFileDateFormatter().stringFromDate(date), false};
    if (resource.origin() == TSOrigin::Debugger)
        return {secondsFileDateFormatter().stringFromDate(date), subSecondsFileDateFormatter().stringFromDate(date),
                true};
    return {ModifiedFormat.arg(generalFileDateFormatter().stringFromDate(date)),
            secondsFileDateFormatter().stringFromDate(date), false};
}

QString accessibilityLabelFor(const TSResource &resource)
{
    return QStringLiteral("%1: %2").arg(
        resource.isTemporaryResource() ? QStringLiteral("Clipboard") : QStringLiteral("File"), resource.displayName());
}

QString withoutColons(const QString &typed, bool *hadColon)
{
    QString name = typed;
    // Looked up before the removal, which would hide the answer: "a:b::c" gives "abc" and true.
    const bool found = name.contains(QLatin1Char(':'));
    name.remove(QLatin1Char(':'));
    if (hadColon)
        *hadColon = found;
    return name;
}

bool applyTypedDisplayName(const std::shared_ptr<TSResource> &resource, const QString &typed)
{
    if (!resource)
        return false;
    qsizetype start = 0;
    qsizetype end = typed.size();
    const auto isBlank
        = [](QChar character) { return character == QLatin1Char(' ') || character == QLatin1Char('\t'); };
    // Only blanks at the ends go: "  my file " becomes "my file". Blanks alone leave start equal
    // to end, hence an empty name.
    while (start < end && isBlank(typed.at(start)))
        ++start;
    while (end > start && isBlank(typed.at(end - 1)))
        --end;
    const QString name = typed.mid(start, end - start);
    const QString oldName = resource->displayName();
    if (name.isEmpty()) {
        resource->setDisplayName(QString());
    } else {
        resource->setDisplayName(name);
        resource->setLabel(name);
    }
    // Compares the names the resource reports, not the typed text, since a cleared name is
    // replaced by the resource's own.
    if (resource->displayName() == oldName)
        return false;
    TSResourceManager::sharedManager().postResourceDidBecomeDirty(resource);
    return true;
}

} // namespace TSLFileShelfTexts
