/*
 * Builds the image scope's menu items and works out their state when a menu is about to show them.
 * For the View menu, the one-argument itemsForMenuWithIdentifier lists the comparison modes and
 * then calls the two-argument form, which adds what suits the given mode. Items inside submenus
 * pass through takeSubmenuItems, which connects them straight to this controller. Validation finds
 * an item by the action name in a dynamic property and by its tag, so the tags given while
 * building must agree with the arithmetic in validateMenuItem. Context menus are put together
 * separately from the files selected for A and B.
 */
#include "TSLImageScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSFileMenuEntries.h"
#include "TSImageScopeConflictResolutionViewController.h"
#include "TSImageScopeDataController.h"
#include "TSLImageAlignmentToolbarItem.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageComparisonView.h"
#include "TSLImageFlicker.h"
#include "TSLImageScopeMenuItem.h"
#include "TSLPreferences.h"
#include "TSResource.h"

#include <QFont>
#include <QMenu>

namespace {

// An item that opens a submenu; the submenu goes with the item.
QAction *newSubmenuItem(const QString &title, qint64 tag, const QString &symbolName, const QList<QAction *> &items)
{
    // The item has no action and no shortcut of its own: it only opens the submenu.
    QAction *item = TSLNewImageScopeMenuItem(title, tag, {}, {}, symbolName);
    auto *submenu = new QMenu;
    // QAction::setMenu takes no ownership and the submenu has no parent, so without this
    // connection the submenu would stay behind when its item is deleted.
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    for (QAction *child : items) {
        // QMenu::addAction does not take ownership either; as children of the submenu the actions
        // are deleted together with it.
        child->setParent(submenu);
        submenu->addAction(child);
    }
    item->setMenu(submenu);
    return item;
}

// Shared by One-Up and Difference. Each call makes new actions, so the two modes do not share
// objects. validateMenuItem subtracts ChoiceTagBase from the tag and compares the rest with the
// view's sourceImage() to set the check mark.
QList<QAction *> showABItems()
{
    using enum TSKeyModifier;
    return {
        TSLNewImageScopeMenuItem(TSLImageScopeViewController::tr("Show A"), 800, "selectSourceImage",
                                 TSKeyEquivalent(Qt::Key_Left, {Command}), QStringLiteral("a.square")),
        TSLNewImageScopeMenuItem(TSLImageScopeViewController::tr("Show B"), 801, "selectSourceImage",
                                 TSKeyEquivalent(Qt::Key_Right, {Command}), QStringLiteral("b.square")),
    };
}

} // namespace

// Gives an empty list for identifiers other than the View and Merge menus. The actions are handed
// out without a parent being set here, apart from those in submenus.
QList<QAction *> TSLImageScopeViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    using enum TSKeyModifier;
    // Before the comparison view exists the stored mode decides, so that the menu already offers
    // the items of the mode kept in the settings.
    const quint64 mode
        = m_imageComparisonView ? m_imageComparisonView->comparisonMode() : TSLImageComparisonModeSetting::storedMode();
    QList<QAction *> items;
    if (identifier == TSMainMenuViewMenuIdentifier) {
        // The symbols, the keys and modeNames() run in parallel, and their common index is the
        // mode itself. A reordering must be made in all three at once.
        const char *symbols[]
            = {"Menu/View/Image/two.up", "Menu/View/Image/one.up", "Menu/View/Image/split", "Menu/View/Image/diff"};
        const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
        // Index 2, for example, gives the third mode name, the tag ComparisonModeTagBase + 2, the
        // split symbol and Ctrl+3. validateMenuItem adds the same base to the current mode to find
        // the item to check.
        for (int index = 0; index < 4; ++index)
            items << TSLNewImageScopeMenuItem(
                TSLImageComparisonModeSetting::modeNames().at(index), ComparisonModeTagBase + index,
                "selectComparisonMode", TSKeyEquivalent(keys[index], {Command}), QString::fromLatin1(symbols[index]));
        items << itemsForMenuWithIdentifier(identifier, mode);
    } else if (identifier == TSMainMenuMergeMenuIdentifier) {
        // The Merge menu starts from the items of TSScopeViewController; only in a 3-up scope are
        // some of them changed in place below.
        items = TSScopeViewController::itemsForMenuWithIdentifier(identifier);
        if (is3UpScope()) {
            const bool showKeysTaken = mode == TSLImageComparisonModeOneUp || mode == TSLImageComparisonModeDifference;
            for (QAction *item : std::as_const(items)) {
                // Items are recognised by action name, as their titles may be translated. Those
                // with another action keep their title and shortcut.
                const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
                if (action != "chooseAMenuItemAction" && action != "chooseBMenuItemAction")
                    continue;
                item->setText(action == "chooseAMenuItemAction" ? tr("Choose A") : tr("Choose B"));
                // Ctrl+Left and Right show A and B in these modes; one key cannot do both.
                if (showKeysTaken)
                    item->setShortcut({});
            }
        }
    }
    return items;
}

// Takes the mode as an argument and does not ask the view, so the caller decides for which mode
// the items are made. The items that do not depend on the mode come first.
QList<QAction *> TSLImageScopeViewController::itemsForMenuWithIdentifier(const QString &identifier,
                                                                         quint64 comparisonMode)
{
    using enum TSKeyModifier;
    if (identifier != TSMainMenuViewMenuIdentifier)
        return {};
    QList<QAction *> items = viewMainMenuItems();
    items << TSLNewImageScopeMenuItem(tr("Image Alignment…"), ImageAlignmentTag, "selectImageAlignment",
                                      TSKeyEquivalent(Qt::Key_A, {Shift, Command}), QStringLiteral("square.grid.3x3"));
    // Keys without a modifier can serve several modes, because one call builds the items of one
    // mode only: V is Split Vertical in Two-Up and Set Splitter Vertical in Split.
    const auto plain = [](Qt::Key key) { return QKeySequence(key); };
    switch (comparisonMode) {
    case TSLImageComparisonModeTwoUp:
        // Vertical has the higher tag here, although it is listed first: validateMenuItem takes
        // the tag one above ChoiceTagBase as vertical. The splitter items of Split mode number the
        // other way round, with 800 for vertical.
        items << TSLNewImageScopeMenuItem(tr("Split Vertical"), 801, "selectTwoUpOrientation", plain(Qt::Key_V),
                                          QStringLiteral("rectangle.split.2x1"))
              << TSLNewImageScopeMenuItem(tr("Split Horizontal"), 800, "selectTwoUpOrientation", plain(Qt::Key_H),
                                          QStringLiteral("rectangle.split.1x2"));
        break;
    case TSLImageComparisonModeOneUp: {
        items << showABItems();
        QList<QAction *> intervals;
        // The shortcut is counted up from the key 1: index 0 gives Option+1, index 3 gives
        // Option+4. This holds for nine intervals at most, since the key code after Qt::Key_9 is
        // no digit. All tags are 0, because validateMenuItem tells the intervals apart by their
        // text.
        for (qsizetype index = 0; index < TSLImageFlicker::availableIntervals().size(); ++index)
            intervals << TSLNewImageScopeMenuItem(TSLImageFlicker::availableIntervals().at(index), 0,
                                                  "selectTimerInterval",
                                                  TSKeyEquivalent(Qt::Key(Qt::Key_1 + index), {Option}));
        items << newSubmenuItem(tr("Automatically Switch Every"), SwitchEverySubmenuTag,
                                QStringLiteral("clock.arrow.trianglehead.clockwise.rotate.90.path.dotted"), intervals);
        // Title and symbol are those of the stopped state; validateMenuItem replaces both while
        // the flicker runs.
        items << TSLNewImageScopeMenuItem(tr("Start Automatic Switching"), StartStopTag, "togglePlayPause",
                                          plain(Qt::Key_S), QStringLiteral("play"));
        break;
    }
    case TSLImageComparisonModeSplit:
        items << TSLNewImageScopeMenuItem(QStringLiteral("Set Splitter Vertical"), 800, "maskLinePositionAction",
                                          plain(Qt::Key_V), QStringLiteral("rectangle.split.2x1"))
              << TSLNewImageScopeMenuItem(QStringLiteral("Set Splitter Horizontal"), 801, "maskLinePositionAction",
                                          plain(Qt::Key_H), QStringLiteral("rectangle.split.1x2"))
              << TSLNewImageScopeMenuItem(QStringLiteral("Set Splitter Diagonal"), 802, "maskLinePositionAction",
                                          plain(Qt::Key_D), QStringLiteral("BottomToolbar/Image/guidepoint.diagonal"));
        break;
    case TSLImageComparisonModeDifference: {
        items << showABItems();
        // Here the tag is the percentage itself, not a choice counted from ChoiceTagBase.
        const QList<QAction *> opacities = {
            TSLNewImageScopeMenuItem(QStringLiteral("0 %"), 0, "selectDifferenceMaskAlpha",
                                     TSKeyEquivalent(Qt::Key_1, {Option}), QStringLiteral("eye.slash")),
            TSLNewImageScopeMenuItem(QStringLiteral("50 %"), 50, "selectDifferenceMaskAlpha",
                                     TSKeyEquivalent(Qt::Key_2, {Option}), QStringLiteral("eye.half.closed")),
            TSLNewImageScopeMenuItem(QStringLiteral("100 %"), 100, "selectDifferenceMaskAlpha",
                                     TSKeyEquivalent(Qt::Key_3, {Option}), QStringLiteral("eye")),
        };
        items << newSubmenuItem(tr("Mask Overlay"), MaskOverlaySubmenuTag,
                                QStringLiteral("Menu/View/Image/mask.overlay"), opacities);
        // These tags are plain 0 and 1, without ChoiceTagBase. validateMenuItem accepts either
        // form for selectDifferenceMode.
        const QList<QAction *> renditions = {
            TSLNewImageScopeMenuItem(tr("Absolute"), 0, "selectDifferenceMode", plain(Qt::Key_A),
                                     QStringLiteral("circle.lefthalf.filled")),
            TSLNewImageScopeMenuItem(tr("Proportional"), 1, "selectDifferenceMode", plain(Qt::Key_P),
                                     QStringLiteral("circle.lefthalf.striped.horizontal")),
        };
        items << newSubmenuItem(tr("Difference Rendition"), DifferenceRenditionSubmenuTag,
                                QStringLiteral("circle.lefthalf.filled.righthalf.striped.horizontal"), renditions);
        break;
    }
    // An unknown mode still gets the general View items and the alignment item.
    default:
        break;
    }
    // Runs after the switch so that one loop reaches the submenus of whichever mode was built, and
    // also any that came with viewMainMenuItems().
    for (QAction *item : std::as_const(items))
        if (QMenu *submenu = item->menu())
            takeSubmenuItems(submenu);
    return items;
}

// The window's menu hears only of items chosen in its own menus, and a
// submenu's keys match only while the submenu is open. So a submenu's items
// send their actions here themselves, their keys work in the scope's view,
// and they keep their action under another name, out of the window's way.
static constexpr const char *SubmenuActionPropertyName = "TSLImageScopeSubmenuAction";

// Call this once for a submenu, after its items are in. A second call would find the action name
// already moved, store an empty one in its place and connect the items twice.
void TSLImageScopeViewController::takeSubmenuItems(QMenu *submenu)
{
    for (QAction *child : submenu->actions()) {
        const QByteArray action = child->property(TSLActionPropertyName).toByteArray();
        // Setting an invalid QVariant removes a dynamic property, so the item no longer carries a
        // name under TSLActionPropertyName.
        child->setProperty(TSLActionPropertyName, QVariant());
        child->setProperty(SubmenuActionPropertyName, action);
        // The method is looked up by name at run time, so it must be known to the meta-object
        // system and take one QObject pointer. The action is passed as that argument, from which
        // the method can read tag and text. With this as context object the connection ends when
        // the controller goes.
        connect(child, &QAction::triggered, this, [this, child, action] {
            QMetaObject::invokeMethod(this, action.constData(), Qt::DirectConnection, Q_ARG(QObject *, child));
        });
        // The view does not become the owner: the action remains a child of the submenu, and a
        // deleted QAction leaves the widgets it was added to.
        view()->addAction(child);
    }
    // The items left the window's way above, so their check marks and enabled state are brought up
    // to date here, each time the submenu opens.
    connect(submenu, &QMenu::aboutToShow, this, [this, submenu] {
        for (QAction *child : submenu->actions())
            child->setEnabled(validateMenuItem(child));
    });
}

// The result says whether the item is enabled; check mark, title, icon and tooltip are set on the
// item along the way. The order of the tests matters: names handled early never reach the conflict
// controller or the base class.
bool TSLImageScopeViewController::validateMenuItem(QAction *item)
{
    QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    // An item from a submenu has its name under the other property since takeSubmenuItems moved
    // it.
    if (action.isEmpty())
        action = item->property(SubmenuActionPropertyName).toByteArray();
    const qint64 tag = TSMenuItemTag(item);
    TSLImageComparisonView *view = m_imageComparisonView;
    // Without a view the mode is the largest quint64, which equals none of the modes, so the
    // comparisons below fail without a test of their own.
    const quint64 mode = view ? view->comparisonMode() : quint64(-1);
    const bool two = hasTwoImages();
    const auto check = [item](bool on) {
        item->setCheckable(true);
        item->setChecked(on);
    };
    if (action == "selectComparisonMode") {
        // With no view the sum wraps round to ComparisonModeTagBase - 1, one below the first
        // mode's tag, and no mode is checked.
        check(quint64(tag) == mode + ComparisonModeTagBase);
        return true;
    }
    if (action == "toggleReaderViewAction") {
        check(PLUserDefaults::standardUserDefaults().boolForKey(TSReaderViewUserDefaultsKey));
        return true;
    }
    if (action == "selectImageAlignment") {
        // Without a view the item keeps the icon and tooltip it had, and stays enabled.
        if (view) {
            item->setIcon(view->alignment()->icon());
            QString toolTip = view->alignment()->summary();
            if (!TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().value())
                toolTip += TSLImageAlignmentToolbarItem::EnableAutomaticAlignmentHint;
            item->setToolTip(toolTip);
        }
        return true;
    }
    if (action == "selectTwoUpOrientation") {
        // Two equal truth values give the check: the item one above ChoiceTagBase is checked while
        // the view is vertical, the one at ChoiceTagBase while it is not.
        check(view && (tag - ChoiceTagBase == 1) == view->isTwoUpVertical());
        return mode == TSLImageComparisonModeTwoUp;
    }
    if (action == "selectSourceImage") {
        // A single source image is shown only in these two modes; choosing one also needs two
        // images to choose from.
        const bool shows = mode == TSLImageComparisonModeOneUp || mode == TSLImageComparisonModeDifference;
        check(shows && view && quint64(tag - ChoiceTagBase) == view->sourceImage());
        return shows && two;
    }
    if (action == "selectTimerInterval") {
        // The interval items share the tag 0, so the text must match the flicker's key exactly.
        check(item->text() == m_flicker->intervalKey());
        return mode == TSLImageComparisonModeOneUp && two;
    }
    if (action == "togglePlayPause") {
        const bool running = m_flicker->isRunning();
        item->setText(running ? tr("Stop Automatic Switching") : tr("Start Automatic Switching"));
        item->setIcon(TSLSymbolImage::iconForSymbol(running ? QStringLiteral("pause") : QStringLiteral("play")));
        return mode == TSLImageComparisonModeOneUp && two;
    }
    if (action == "selectDifferenceMode") {
        // Tag 1 and tag ChoiceTagBase + 1 both mean difference mode 1, so items numbered either
        // way can use this action.
        check(view && view->differenceMode() == quint64(tag >= ChoiceTagBase ? tag - ChoiceTagBase : tag));
        return two;
    }
    if (action == "maskLinePositionAction" || action == "selectDifferenceMaskAlpha")
        return two;
    // indexOfMethod wants the full signature, such as "name(QObject*)", and gives -1 when there is
    // none. The conflict controller thus gets just the actions it implements. As this comes before
    // the Choose A and Choose B test, its own methods of those names take precedence.
    if (m_conflictResolutionViewController && !action.isEmpty()
        && m_conflictResolutionViewController->metaObject()->indexOfMethod(action + "(QObject*)") >= 0) {
        m_conflictResolutionViewController->validateMenuItem(item);
        return true;
    }
    if (action == "chooseAMenuItemAction" || action == "chooseBMenuItemAction")
        return is3UpScope();
    return TSLImageScopeBaseViewController::validateMenuItem(item);
}

// Answers only for actions that the conflict controller implements; with no such controller, or an
// item without an action name, the item is disabled.
bool TSLImageScopeViewController::validateUserInterfaceItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    if (m_conflictResolutionViewController && !action.isEmpty()
        && m_conflictResolutionViewController->metaObject()->indexOfMethod(action + "(QObject*)") >= 0)
        return m_conflictResolutionViewController->validateUserInterfaceItem(item);
    return false;
}

// The menu has no parent and belongs to the caller. The lock item always heads it; what follows
// depends on which sides have an image.
QMenu *TSLImageScopeViewController::contextMenuForImages(bool hasImageA, bool hasImageB)
{
    auto *menu = new QMenu;
    QAction *lock = pixelInspectorLockMenuItem();
    lock->setParent(menu);
    menu->addAction(lock);
    menu->addSeparator();
    // The background commands appear only when neither side has an image; with one or two images
    // the file commands take their place.
    if (!hasImageA && !hasImageB) {
        for (QAction *item : backgroundContextMenuItems()) {
            item->setParent(menu);
            menu->addAction(item);
        }
        return menu;
    }
    const TSFileArrayController *files = m_dataController->fileArrayController();
    // The shared pointers keep both files alive while the menu is built. Without a file array
    // controller both are null and the loop adds nothing.
    const std::pair<bool, std::shared_ptr<TSFile>> sides[]
        = {{hasImageA, files ? files->selectionA() : nullptr}, {hasImageB, files ? files->selectionB() : nullptr}};
    for (int side = 0; side < 2; ++side) {
        const auto &[present, file] = sides[side];
        if (!present || !file)
            continue;
        // Index 1 - side is the other side. Its image flag counts, not its file: with both flags
        // set, a side gets a submenu even if the other side's file is missing.
        const bool single = !sides[1 - side].first;
        const std::shared_ptr<TSResource> resource = file->resource();
        // Styles draw a menu section as a bare line: the header is an item of
        // its own, a disabled bold title over the file's commands when the
        // image is alone, else an item that opens them.
        QAction *header = menu->addAction(resource ? resource->displayName() : file->displayName());
        header->setIcon(TSLSymbolImage::iconForSymbol(side == 0 ? QStringLiteral("a.square.fill")
                                                                : QStringLiteral("b.square.fill")));
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        const QList<QAction *> entries = TSFileMenuEntries::combinedEntries(*file, menu);
        if (single) {
            header->setEnabled(false);
            menu->addActions(entries);
        } else {
            auto *submenu = new QMenu(menu);
            submenu->addActions(entries);
            header->setMenu(submenu);
        }
    }
    return menu;
}

// The images only tell which sides are filled; names and commands come from the file selection.
QMenu *TSLImageScopeViewController::imageComparisonViewMenuForEvent(TSLImageComparisonView *, const TSLCIImage &imageA,
                                                                    const TSLCIImage &imageB)
{
    QMenu *menu = contextMenuForImages(!imageA.isNull(), !imageB.isNull());
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}
