#pragma once

#include "TSWindowStateChange.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QFrame;
class QMenu;
class TSToolbarDelegate;
class TSToolbarSegmentedControl;

// The bottom toolbar strip of the comparison scopes: three groups of items
// (leading, centre, trailing) in one row, asked of a delegate. When the
// strip is too narrow it takes out the items of lowest visibility priority
// (the innermost leading ones first, then the trailing ones from their inner
// end, the centre ones last) and offers them in an overflow menu behind a
// chevron button at the trailing end. Every item must implement
// TSToolbarItemProtocol. The strip owns the items in its row; an item of a
// replaced group is handed back without a parent. Main thread only.
class TSToolbarView : public QWidget, public TSWindowStateChange
{
    Q_OBJECT
    Q_PROPERTY(int heightConstant READ heightConstant WRITE setHeightConstant)
    Q_PROPERTY(double alphaValue READ alphaValue WRITE setAlphaValue)

public:
    static constexpr int PreferredHeight = 32;
    static constexpr double SidePadding = 10;
    static constexpr double InitialRowSpacing = 16;
    static constexpr int LeadingPriority = 890;
    static constexpr int CenterPriority = 910;
    static constexpr int TrailingPriority = 900;
    static constexpr int OverflowButtonPriority = 1000;
    static constexpr int MenuAnchorInset = 4;
    static inline const QString OverflowMenuTitle = QStringLiteral("Overflow");
    static inline const QString OverflowButtonLabel = QStringLiteral("Menu");
    static inline const QString OverflowButtonDescription = QStringLiteral("More");
    static inline const QString OverflowSymbolName = QStringLiteral("chevron.right.2");

    explicit TSToolbarView(QWidget *parent = nullptr);
    ~TSToolbarView() override;

    static int preferredHeight() { return PreferredHeight; }

    TSToolbarDelegate *delegate() const { return m_delegate; }
    // Not owned; the delegate outlives the strip or clears itself first.
    void setDelegate(TSToolbarDelegate *delegate) { m_delegate = delegate; }

    double leftPadding() const { return m_leftPadding; }
    void setLeftPadding(double padding);
    double rightPadding() const { return m_rightPadding; }
    void setRightPadding(double padding);
    double itemSpacing() const { return m_itemSpacing; }
    void setItemSpacing(double spacing);
    // The spacing the row lays its items out with.
    double rowSpacing() const { return m_rowSpacing; }

    // Stands for the height constraint: the strip's fixed height.
    int heightConstant() const { return m_heightConstant; }
    void setHeightConstant(int height);
    // The opacity the strip is drawn with, 0 to 1.
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alpha);

    QList<QWidget *> leftItems() const { return m_groups[Leading]; }
    QList<QWidget *> centerItems() const { return m_groups[Center]; }
    QList<QWidget *> rightItems() const { return m_groups[Trailing]; }
    void setLeftItems(const QList<QWidget *> &items) { setItems(Leading, items); }
    void setCenterItems(const QList<QWidget *> &items) { setItems(Center, items); }
    void setRightItems(const QList<QWidget *> &items) { setItems(Trailing, items); }
    void reloadToolbar();
    void validateItems();

    // The items taken out for lack of room, in the order they were taken out.
    QList<QWidget *> overflowItems() const { return m_overflowItems; }
    QMenu *overflowMenu() const;
    TSToolbarSegmentedControl *overflowButton() const { return m_overflowButton; }
    // The overflow button's place in the row; false until trailing items are set.
    bool overflowButtonIsInRow() const { return m_overflowButtonInRow; }
    int visibilityPriorityForItem(QWidget *item) const { return m_priorities.value(item, -1); }
    QWidget *backgroundView() const { return m_backgroundView; }
    QFrame *topLine() const { return m_topLine; }

    // Builds the overflow menu afresh and pops it up at the overflow button.
    Q_INVOKABLE void showMenu(QObject *sender);
    // Rebuilds the overflow menu from the taken-out items: the one taken out
    // last first, a separator between blocks; none when no item offers menu items.
    void buildOverflowMenu();
    void removeAllItems();
    bool toolbarViewIsInFullScreenMode() const;

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The row took items out (in that order) or put them back.
    void itemsDetached(const QList<QWidget *> &items);
    void itemsReattached(const QList<QWidget *> &items);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum Group { Leading, Center, Trailing, GroupCount };

    void setItems(Group group, const QList<QWidget *> &items);
    void layoutRow();
    QList<QWidget *> itemsToDetach() const;
    void stackViewWillDetachViews(const QList<QWidget *> &views);
    void stackViewDidReattachViews(const QList<QWidget *> &views);
    bool isPartOfRow(const QWidget *item) const;
    int rowWidth(const QList<QWidget *> &shown) const;
    void placeRun(const QList<QWidget *> &run, int x);
    int runWidth(const QList<QWidget *> &run) const;

    TSToolbarDelegate *m_delegate = nullptr;
    double m_leftPadding = 0;
    double m_rightPadding = 0;
    double m_itemSpacing = 0;
    double m_rowSpacing = InitialRowSpacing;
    int m_heightConstant = PreferredHeight;
    double m_alphaValue = 1;
    QList<QWidget *> m_groups[GroupCount];
    QHash<QWidget *, int> m_priorities;
    QList<QWidget *> m_overflowItems;
    QPointer<QMenu> m_overflowMenu;
    QPointer<QMenu> m_buttonContextMenu;
    TSToolbarSegmentedControl *m_overflowButton = nullptr;
    bool m_overflowButtonInRow = false;
    QWidget *m_backgroundView = nullptr;
    QFrame *m_topLine = nullptr;
    bool m_layingOut = false;
};
