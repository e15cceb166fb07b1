#include "TSLTextRepresentationViewController.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A comparison's state as the popover reads it; a refusing delegate ignores toggles.
class StandInComparison : public TSLTextRepresentationViewControllerDelegate
{
public:
    // When false, the Normalize checkbox stays in the list but is disabled.
    bool supportsNormalizing = true;
    bool normalized = false;
    // Makes the setters for normalizing and for single filters return without a change; disabling
    // all filters still works.
    bool refuses = false;
    // False answers "no list at all" (nullopt), which is not the same answer as an empty list. The
    // popover shows only its Normalize row for both.
    bool hasFilters = true;
    // Null while no filter is applied, a single filter after one toggle, a group after two.
    TSTextFilterPtr current;
    QList<TSTextFilterPtr> custom, presets;
    int editRequests = 0;

    bool textRepresentationPopoverSupportsNormalizing(TSLTextRepresentationViewController *) override
    {
        return supportsNormalizing;
    }
    bool textRepresentationPopoverIsNormalized(TSLTextRepresentationViewController *) override { return normalized; }
    void textRepresentationPopoverSetNormalized(bool on, TSLTextRepresentationViewController *) override
    {
        if (!refuses)
            normalized = on;
    }
    TSTextFilterPtr textRepresentationPopoverCurrentFilter(TSLTextRepresentationViewController *) override
    {
        return current;
    }
    // User filters come first in the joined list, the order in which the popover shows them.
    std::optional<QList<TSTextFilterPtr>>
    textRepresentationPopoverAvailableFilters(TSLTextRepresentationViewController *) override
    {
        if (!hasFilters)
            return std::nullopt;
        return custom + presets;
    }
    QList<TSTextFilterPtr> textRepresentationPopoverCustomFilters(TSLTextRepresentationViewController *) override
    {
        return custom;
    }
    QList<TSTextFilterPtr> textRepresentationPopoverPresetFilters(TSLTextRepresentationViewController *) override
    {
        return presets;
    }
    // Toggling Dates and then Hashes from nothing sets Dates itself, then a group of both.
    // Toggling Dates again takes it out of that group. The null check comes first because there is
    // nothing to search or append to before the first filter.
    void textRepresentationPopoverToggleFilter(const TSTextFilterPtr &filter,
                                               TSLTextRepresentationViewController *) override
    {
        if (refuses)
            return;
        if (current && current->containsFilter(*filter))
            current = current->textFilterByRemovingFilter(filter);
        else
            current = current ? current->textFilterByAppendingFilter(filter) : filter;
    }
    void textRepresentationPopoverDisableAllFilters(TSLTextRepresentationViewController *) override { current.reset(); }
    void textRepresentationPopoverEditFilters(TSLTextRepresentationViewController *) override { ++editRequests; }
};

// The notes are derived from the name, so a test can tell whose tool tip it reads: "Mine" gets
// "Mine notes".
TSTextFilterPtr namedFilter(const QString &name)
{
    auto filter = std::make_shared<TSTextFilter>(name);
    filter->setNotes(name + QStringLiteral(" notes"));
    return filter;
}

// A separator is written as a dash, so its place in the list is compared along with the titles.
QStringList rows(const QList<TSLTextRepresentationEntry> &entries)
{
    QStringList titles;
    for (const TSLTextRepresentationEntry &entry : entries)
        titles << (entry.kind == TSLTextRepresentationEntry::Separator ? QStringLiteral("—") : entry.title);
    return titles;
}

} // namespace

// The "User" header appears whenever there are user filters, "Built-In" only when there are user
// filters as well. Built-in filters alone follow "Text Filters" directly.
TEST(TSLTextRepresentationViewControllerTest, TheListHasUserFiltersBeforeBuiltInOnes)
{
    const TSTextFilterPtr mine = namedFilter(QStringLiteral("Mine"));
    const TSTextFilterPtr dates = namedFilter(QStringLiteral("Dates"));
    const TSTextFilterPtr hashes = namedFilter(QStringLiteral("Hashes"));
    const struct
    {
        const char *name;
        bool hasFilters;
        QList<TSTextFilterPtr> custom, presets;
        QStringList rows;
    } cases[] = {
        {"no filters available", false, {}, {}, {"Normalize JSON"}},
        {"none of either kind", true, {}, {}, {"Normalize JSON"}},
        {"built-in only", true, {}, {dates, hashes}, {"Normalize JSON", "—", "Text Filters", "Dates", "Hashes"}},
        {"both", true, {mine}, {dates}, {"Normalize JSON", "—", "Text Filters", "User", "Mine", "Built-In", "Dates"}},
        {"user only", true, {mine}, {}, {"Normalize JSON", "—", "Text Filters", "User", "Mine"}},
    };
    for (const auto &c : cases) {
        // Declared before the popover, so it is destroyed after it and the delegate pointer stays
        // valid for the popover's whole life.
        StandInComparison comparison;
        comparison.hasFilters = c.hasFilters;
        comparison.custom = c.custom;
        comparison.presets = c.presets;
        TSLTextRepresentationViewController popover;
        popover.setDelegate(&comparison);
        popover.reloadData();
        EXPECT_EQ(rows(popover.entries()), c.rows) << c.name;
    }
    // Only "Text Filters" is emphasised; a filter row carries its filter and its notes as tool tip.
    StandInComparison comparison;
    comparison.custom = {mine};
    comparison.presets = {dates};
    TSLTextRepresentationViewController popover;
    popover.setDelegate(&comparison);
    popover.reloadData();
    const auto &entries = popover.entries();
    // The rows are Normalize 0, separator 1, "Text Filters" 2, "User" 3 and Mine 4.
    EXPECT_TRUE(entries[2].emphasized);
    EXPECT_FALSE(entries[3].emphasized);
    EXPECT_EQ(entries[4].filter, mine);
    EXPECT_EQ(entries[4].toolTip, QStringLiteral("Mine notes"));
}

// Goes through ticking, disabling all, a refused change and normalizing in turn; each part starts
// from the state the one before it left.
TEST(TSLTextRepresentationViewControllerTest, CheckboxesAlwaysShowTheComparisonsState)
{
    StandInComparison comparison;
    comparison.presets = {namedFilter(QStringLiteral("Dates")), namedFilter(QStringLiteral("Hashes"))};
    TSLTextRepresentationViewController popover;
    popover.setDelegate(&comparison);
    popover.reloadData();
    const QList<QCheckBox *> boxes = popover.checkboxes();
    // Only checkboxes are counted: Normalize is 0, Dates 1, Hashes 2. The separator and the header
    // have none.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_FALSE(popover.disableAllButton()->isEnabled()) << "no filter applied";

    // Two filters on: the current filter is a group holding both, and both show ticked.
    boxes[1]->click();
    boxes[2]->click();
    EXPECT_TRUE(comparison.current && comparison.current->containsFilter(*comparison.presets[0])
                && comparison.current->containsFilter(*comparison.presets[1]));
    popover.reloadData();
    // The checkboxes are fetched again after the reload, as the earlier pointers need not belong
    // to the present rows.
    EXPECT_TRUE(popover.checkboxes()[1]->isChecked());
    EXPECT_TRUE(popover.checkboxes()[2]->isChecked());
    EXPECT_TRUE(popover.disableAllButton()->isEnabled());
    popover.disableAllButton()->click();
    EXPECT_FALSE(comparison.current);
    // No reload is called here: disabling all has to update the ticks and the button by itself.
    EXPECT_FALSE(popover.checkboxes()[1]->isChecked());
    EXPECT_FALSE(popover.checkboxes()[2]->isChecked());
    EXPECT_FALSE(popover.disableAllButton()->isEnabled());

    // A refused change shows the old state again.
    comparison.refuses = true;
    popover.checkboxes()[0]->click();
    popover.checkboxes()[1]->click();
    // A QCheckBox ticks itself when clicked, before the delegate is asked. The popover must read
    // the state back, or a refused change would stay ticked.
    EXPECT_FALSE(popover.checkboxes()[0]->isChecked());
    EXPECT_FALSE(popover.checkboxes()[1]->isChecked());
    // Normalising follows the comparison; it is disabled where the comparison cannot normalise.
    comparison.refuses = false;
    popover.checkboxes()[0]->click();
    EXPECT_TRUE(comparison.normalized);
    comparison.supportsNormalizing = false;
    // The delegate's fields change without any notice to the popover, so it has to be told to read
    // them again.
    popover.reloadData();
    EXPECT_FALSE(popover.checkboxes()[0]->isEnabled());

    popover.editFiltersButton()->click();
    EXPECT_EQ(comparison.editRequests, 1);
    EXPECT_EQ(popover.editFiltersButton()->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F));
}

// Three sizes of list: a short one at the minimum width, one with a name too long for the maximum,
// and one taller than the screen allows.
TEST(TSLTextRepresentationViewControllerTest, TheListIsSizedByItsRowsWithinTheScreenAndTheWidthLimits)
{
    StandInComparison comparison;
    comparison.presets = {namedFilter(QStringLiteral("Dates"))};
    TSLTextRepresentationViewController popover;
    popover.setDelegate(&comparison);
    popover.reloadData();
    // Normalize, separator, header, filter: 10 + 22 + 10 + 22 + 22 + 3 × 2 + 6.
    EXPECT_EQ(popover.listContentHeight(), 98);
    EXPECT_FALSE(popover.showsVerticalScroller());
    EXPECT_EQ(popover.preferredPopoverSize().width(), TSLTextRepresentationViewController::MinimumWidth);

    // A very long name: never wider than 500.
    comparison.presets = {namedFilter(QString(300, QLatin1Char('w')))};
    popover.reloadData();
    EXPECT_LE(popover.preferredPopoverSize().width(), TSLTextRepresentationViewController::MaximumWidth);
    // The width has to grow for a long name, so a popover fixed at the minimum would fail here
    // although it keeps the upper limit.
    EXPECT_GT(popover.preferredPopoverSize().width(), TSLTextRepresentationViewController::MinimumWidth);

    // More rows than 0.6 of the screen: the list scrolls.
    QList<TSTextFilterPtr> many;
    // At 22 points a row, 200 filters need at least 4,400 points, far more than 0.6 of an ordinary
    // screen's height.
    for (int index = 0; index < 200; ++index)
        many << namedFilter(QStringLiteral("Filter %1").arg(index));
    comparison.presets = many;
    popover.reloadData();
    EXPECT_TRUE(popover.showsVerticalScroller());
    // The scroller alone is not enough: the popover itself must be shorter than the rows it holds.
    EXPECT_LT(popover.preferredPopoverSize().height(), popover.listContentHeight());
}
