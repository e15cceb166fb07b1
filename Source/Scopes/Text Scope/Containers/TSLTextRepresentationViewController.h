#pragma once

#include "TSTextFilter.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TSLPopover;
class TSLTextRepresentationViewController;

// What the text representation popover asks of the comparison it serves
// (the text comparison's controller). Its state is always read from here:
// the popover keeps none of its own.
class TSLTextRepresentationViewControllerDelegate
{
public:
    virtual ~TSLTextRepresentationViewControllerDelegate() = default;
    virtual bool textRepresentationPopoverSupportsNormalizing(TSLTextRepresentationViewController *controller) = 0;
    virtual bool textRepresentationPopoverIsNormalized(TSLTextRepresentationViewController *controller) = 0;
    virtual void textRepresentationPopoverSetNormalized(bool normalized,
                                                        TSLTextRepresentationViewController *controller)
        = 0;
    // Null, one filter or a group of filters.
    virtual TSTextFilterPtr textRepresentationPopoverCurrentFilter(TSLTextRepresentationViewController *controller) = 0;
    // Nothing when no filters are available at all.
    virtual std::optional<QList<TSTextFilterPtr>>
    textRepresentationPopoverAvailableFilters(TSLTextRepresentationViewController *controller) = 0;
    virtual QList<TSTextFilterPtr>
    textRepresentationPopoverCustomFilters(TSLTextRepresentationViewController *controller) = 0;
    virtual QList<TSTextFilterPtr>
    textRepresentationPopoverPresetFilters(TSLTextRepresentationViewController *controller) = 0;
    virtual void textRepresentationPopoverToggleFilter(const TSTextFilterPtr &filter,
                                                       TSLTextRepresentationViewController *controller)
        = 0;
    virtual void textRepresentationPopoverDisableAllFilters(TSLTextRepresentationViewController *controller) = 0;
    // Closes the popover and opens the text filters window.
    virtual void textRepresentationPopoverEditFilters(TSLTextRepresentationViewController *controller) = 0;
};

// One row of the popover's list.
struct TSLTextRepresentationEntry
{
    enum Kind : int { Normalize = 0, Separator = 1, Header = 2, Filter = 3 };

    bool emphasized = false;
    Kind kind = Normalize;
    QString title;
    QString toolTip;
    TSTextFilterPtr filter;

    static TSLTextRepresentationEntry normalizeEntry();
    static TSLTextRepresentationEntry separatorEntry();
    static TSLTextRepresentationEntry headerEntryWithTitle(const QString &title, bool emphasized);
    static TSLTextRepresentationEntry filterEntryWithFilter(const TSTextFilterPtr &filter);
};

// The popover in which a text comparison's representation is chosen:
// "Normalize JSON", then under "Text Filters" one checkbox per filter (the
// user's, then the built-in ones), "Disable All" and "Edit Filters…". Each
// click goes to the delegate at once; every checkbox then reads the
// delegate's state again. Main thread only.
//
// A host keeps one, sets itself as delegate and shows it from its control
// with showFromButton(); after each change it applies, it calls reloadData().
class TSLTextRepresentationViewController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 300;
    static constexpr int MaximumWidth = 500;
    static constexpr int RowHeight = 22;
    static constexpr int SeparatorHeight = 10;
    static constexpr int RowSpacing = 2;
    static constexpr int ListTopInset = 10;
    static constexpr int ListBottomInset = 6;
    static constexpr int NormalizeInset = 15;
    static constexpr int FilterInset = 25;
    static constexpr int ButtonsHeight = 34;
    // Of the screen's available height, for the list; without a screen, a fixed height.
    static constexpr double ListScreenShare = 0.6;
    static constexpr int ListHeightWithoutScreen = 320;

    explicit TSLTextRepresentationViewController(QWidget *parent = nullptr);
    ~TSLTextRepresentationViewController() override;

    TSLTextRepresentationViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLTextRepresentationViewControllerDelegate *delegate) { m_delegate = delegate; }

    const QList<TSLTextRepresentationEntry> &entries() const { return m_entries; }
    QList<TSLTextRepresentationEntry> buildEntries();
    // Rebuilds the list from the delegate and sizes the popover to it.
    void reloadData();
    QSize preferredPopoverSize();
    int preferredPopoverWidth() const;
    // The list's height: its content, at most the share of the screen.
    int listHeightLimit() const;
    int listContentHeight() const;
    bool showsVerticalScroller() const;

    // Shows the popover below the button (closing on a click outside it);
    // a popover already shown moves under the button.
    void showFromButton(QWidget *button);
    // Closes the popover when it is shown.
    void closePopover();
    bool isPopoverShown() const;

    QPushButton *disableAllButton() const { return m_disableAllButton; }
    QPushButton *editFiltersButton() const { return m_editFiltersButton; }
    // The checkboxes of the list, in list order (one per checkbox entry).
    QList<QCheckBox *> checkboxes() const;

private:
    void rebuildRows();
    void configureCheckbox(QCheckBox *checkbox, const TSLTextRepresentationEntry &entry);
    void checkboxToggled(int entryIndex, bool on);
    void updateButtonStates();
    void refreshVisibleItemStates();
    void updatePopoverSizing();

    TSLTextRepresentationViewControllerDelegate *m_delegate = nullptr;
    QList<TSLTextRepresentationEntry> m_entries;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QPushButton *m_disableAllButton = nullptr;
    QPushButton *m_editFiltersButton = nullptr;
    // Entry index of each checkbox row.
    QList<QPair<QCheckBox *, int>> m_checkboxRows;
    QPointer<TSLPopover> m_popover;
};
