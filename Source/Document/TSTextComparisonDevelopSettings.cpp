/*
 * Turns menu tags into stored settings and stored settings back into check marks. The select and
 * toggle commands write to the standard user defaults, while the algorithm, time limit and interim
 * results are read from the options map given at construction. A command leaves that map alone, so
 * an instance reports a new value of these three only when it is built from options that hold it.
 */
#include "TSTextComparisonDevelopSettings.h"

#include "TSDifferenceOptions.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSMainMenuIdentifiers.h"

#include "PLUserDefaults.h"

#include <QAction>

#include <optional>

const QStringList &TSTextComparisonDevelopSettings::availableAlgorithms()
{
    // The position in this list is the menu tag, so a reordering changes what each tag selects.
    // The defaults hold the algorithm's string, not its position.
    static const QStringList algorithms{TSDifferenceOptionLegacy, TSDifferenceOptionAdjustedLegacy,
                                        TSDifferenceOptionBasicLines};
    return algorithms;
}

TSTextComparisonDevelopSettings::TSTextComparisonDevelopSettings(QVariantMap differenceOptions)
    : m_differenceOptions(std::move(differenceOptions))
{
}

qint64 TSTextComparisonDevelopSettings::selectedLineFoldingNumberOfContextLines()
{
    return TSLPreferences::TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey().value();
}

qint64 TSTextComparisonDevelopSettings::selectedAlgorithmTag() const
{
    // Options that hold TSDifferenceOptionBasicLines give 2, its position in the list.
    return availableAlgorithms().indexOf(m_differenceOptions.value(TSDifferenceOptionKeyDiffingAlgorithm).toString());
}

qint64 TSTextComparisonDevelopSettings::selectedDiffingTimeoutTag() const
{
    // Options without a time limit give 0, the tag that markMenuItem() titles as disabled.
    return m_differenceOptions.value(TSDifferenceOptionKeyTimeLimit).toLongLong();
}

bool TSTextComparisonDevelopSettings::showTextInitiallyEnabled()
{
    return TSLPreferences::TSTextScopeInitiallyShowsPlainText().value();
}

bool TSTextComparisonDevelopSettings::showInterimResultsEnabled() const
{
    return m_differenceOptions.value(TSDifferenceOptionKeyDiffingReportsInterim).toBool();
}

// The tag of a menu item or control that sent a command; nothing for any other sender.
static std::optional<qint64> senderTag(QObject *sender)
{
    if (auto *item = qobject_cast<QAction *>(sender))
        return TSMenuItemTag(item);
    // The validity test keeps a widget without a tag apart from one whose tag is 0; only the
    // former leaves the caller to its fallback.
    if (sender && sender->isWidgetType() && sender->property("tag").isValid())
        return sender->property("tag").toLongLong();
    return std::nullopt;
}

void TSTextComparisonDevelopSettings::selectLineFoldingContext(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    // There is no fallback value here: a sender that is not a menu item changes nothing.
    if (!item)
        return;
    const qint64 tag = TSMenuItemTag(item);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // A tag of -1 drops the stored value instead of storing -1. 0 is stored as a real count, and
    // tags below -1 are ignored.
    if (tag == -1)
        defaults.removeObjectForKey(TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey);
    else if (tag >= 0)
        defaults.setObject(tag, TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey);
}

void TSTextComparisonDevelopSettings::selectDiffingAlgorithm(QObject *sender)
{
    // A sender without a tag selects index 1, TSDifferenceOptionAdjustedLegacy.
    const qint64 index = senderTag(sender).value_or(1);
    // QList::at() needs an index inside the list; with three algorithms, tags 0 to 2 pass.
    if (index < 0 || index >= availableAlgorithms().size())
        return;
    PLUserDefaults::standardUserDefaults().setObject(availableAlgorithms().at(index),
                                                     TSTextScopeDiffingSelectedAlgorithmKey);
}

void TSTextComparisonDevelopSettings::selectDiffingTimeout(QObject *sender)
{
    // 60 is stored only when the sender has no tag; a tag of 0 is stored as 0.
    PLUserDefaults::standardUserDefaults().setObject(senderTag(sender).value_or(60), TSTextScopeDiffingTimeoutKey);
}

void TSTextComparisonDevelopSettings::toggleShowTextInitially()
{
    PLUserDefaults::standardUserDefaults().setObject(!showTextInitiallyEnabled(),
                                                     TSTextScopeInitiallyShowsPlainTextKey);
}

void TSTextComparisonDevelopSettings::toggleShowInterimResults() const
{
    // The value negated is the one in the options, not the one in the defaults, so the options
    // must be current when this is called.
    PLUserDefaults::standardUserDefaults().setObject(!showInterimResultsEnabled(), TSTextScopeDiffingReportsInterimKey);
}

static void setCheckMark(QAction *item, bool on)
{
    // An action shows its check only while it is checkable.
    item->setCheckable(true);
    item->setChecked(on);
}

// The tag matters for the three select actions only; the two toggles take their mark from the
// setting alone.
void TSTextComparisonDevelopSettings::markMenuItem(QAction *item, const QByteArray &action, qint64 tag) const
{
    if (action == "selectLineFoldingContext")
        setCheckMark(item, tag == selectedLineFoldingNumberOfContextLines());
    else if (action == "selectDiffingAlgorithm")
        setCheckMark(item, tag == selectedAlgorithmTag());
    else if (action == "selectDiffingTimeout") {
        if (tag == 0)
            item->setText(DisabledTimeoutTitle);
        setCheckMark(item, tag == selectedDiffingTimeoutTag());
    } else if (action == "toggleShowTextInitially")
        setCheckMark(item, showTextInitiallyEnabled());
    else if (action == "toggleShowInterimResults")
        setCheckMark(item, showInterimResultsEnabled());
}
