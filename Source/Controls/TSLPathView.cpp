/*
 * Turns a file URL or a relative path into a row of component widgets and runs the hover growth
 * and the menus on that row. Path changes go through rebuild(), which creates components and hands
 * them to setItems(); that replaces the old ones, pairs each new one with an animator and sets the
 * layout's priorities. Entering the bar stops shown components from detaching, moving shifts the
 * animators between states, and leaving collapses the row and then allows detaching again. The
 * delegate supplies icons, titles and menus; setting it rebuilds nothing, so it belongs before the
 * first path.
 */
#include "TSLPathView.h"

#include "TSLPathBarLayout.h"
#include "TSLPathComponentAnimator.h"
#include "TSLPathComponentView.h"
#include "TSLPathViewDelegate.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"

#include <QAction>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// Milliseconds between a hover step's final states and its completion.
constexpr int kPathViewHoverDuration = 200;
constexpr int kPathViewItemIconSize = 14;

// The root is a part of its own, so two absolute paths share at least that one. "/home//al/" gives
// "/", "home", "al".
QStringList pathViewComponentsOfPath(const QString &path)
{
    QStringList parts{QStringLiteral("/")};
    parts += QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts;
}

// The count includes the leading "/": with the parts "/", "home", "al", a count of 2 gives
// "/home/" and a count of 1 gives "/" without a second slash. The trailing slash matters because a
// component picks its folder icon by it.
QUrl pathViewURLOfParts(const QStringList &parts, qsizetype count, bool isFolder)
{
    const QString path = QLatin1Char('/') + parts.mid(1, count - 1).join(QLatin1Char('/'));
    return QUrl::fromLocalFile(isFolder && path != QLatin1String("/") ? path + QLatin1Char('/') : path);
}

// A button of the bar's own (the root and the overflow item) with the chevron after it.
QWidget *pathViewButtonItem(const QString &symbol, QToolButton **button, QWidget *parent)
{
    // Button and chevron share one wrapper, so showing or hiding it covers both. The wrapper is
    // returned for the layout, the button through the pointer for its signal.
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    *button = new QToolButton(item);
    (*button)->setAutoRaise(true);
    (*button)->setFocusPolicy(Qt::NoFocus);
    (*button)->setIcon(TSLSymbolImage::iconForSymbol(symbol));
    (*button)->setIconSize(QSize(kPathViewItemIconSize, kPathViewItemIconSize));
    row->addWidget(*button);
    auto *chevron = new QLabel(item);
    chevron->setPixmap(
        TSLSymbolImage::pixmapForSymbol(QStringLiteral("chevron.compact.right"), 14, secondaryLabelColor()));
    row->addWidget(chevron);
    return item;
}

} // namespace

TSLPathView::TSLPathView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new TSLPathBarLayout(this))
{
    // With its width hint ignored, a long path can't force the window wider; the row adapts to the
    // width it is given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Without tracking, moves arrive only while a mouse button is down and a plain hover would go
    // unnoticed.
    setMouseTracking(true);
    m_layout->setContentsMargins(10, 0, 10, 0);
    m_edgeInsets = QMargins(10, 0, 10, 0);
    // Only path components have animators; the root, overflow and spacer items fall through to no
    // pinned width. The list is read afresh on each call, so it must not keep deleted animators.
    m_layout->setPinnedWidth([this](QWidget *widget) -> std::optional<double> {
        for (const TSLPathComponentAnimator *animator : std::as_const(m_itemAnimators)) {
            if (animator->component() == widget)
                return animator->pinnedWidth();
        }
        return std::nullopt;
    });
    m_layout->setCompressionResistance([](QWidget *widget) {
        const auto *component = qobject_cast<TSLPathComponentView *>(widget);
        return component ? component->compressionResistance() : TSLPathBarLayout::NeverDetaches;
    });
    connect(m_layout, &TSLPathBarLayout::detachedWidgetsChanged, this, [this] { update(); });
    m_relativeRootView = pathViewButtonItem(QStringLiteral("archivebox.fill"), &m_relativeRootIconButton, this);
    connect(m_relativeRootIconButton, &QToolButton::clicked, this, &TSLPathView::showRootMenu);
    m_overflowView = pathViewButtonItem(QStringLiteral("ellipsis.circle.fill"), &m_overflowButton, this);
    m_overflowButton->setToolTip(QStringLiteral("More Folders"));
    connect(m_overflowButton, &QToolButton::clicked, this, &TSLPathView::showOverflowMenu);
    m_spacerItem = new QWidget(this);
    m_relativeRootView->hide();
    m_overflowView->hide();
}

TSLPathView::~TSLPathView()
{
    // Done while the members still exist: the child widgets are deleted later, by the base class,
    // when the animator list that the width callback reads is already gone.
    m_layout->clearWidgets();
}

void TSLPathView::setEdgeInsets(const QMargins &insets)
{
    m_edgeInsets = insets;
    m_layout->setContentsMargins(insets);
}

void TSLPathView::setFileURL(const QUrl &url)
{
    // The same URL is skipped only if it has components to show; after an empty result, setting it
    // again builds anew.
    if (url == m_fileURL && !m_items.isEmpty())
        return;
    m_fileURL = url;
    rebuild();
}

void TSLPathView::setBaseURL(const QUrl &url)
{
    if (url == m_baseURL)
        return;
    m_baseURL = url;
    if (url.isValid() && m_fileURL.isValid()) {
        // The relative path is set aside for the rebuild, so both rebuild() and the root item test
        // in setItems() see none and the row shows the file's folders below the base. It is put
        // back afterwards, so relativePath() still returns it.
        const QString relativePath = std::exchange(m_relativePath, QString());
        rebuild();
        m_relativePath = relativePath;
    }
}

void TSLPathView::setRelativePath(const QString &relativePath)
{
    if (relativePath == m_relativePath)
        return;
    m_relativePath = relativePath;
    rebuild();
}

void TSLPathView::setPath(const QUrl &fileURL, const QUrl &baseURL, const QString &relativePath)
{
    if (fileURL == m_fileURL && baseURL == m_baseURL && relativePath == m_relativePath && !m_items.isEmpty())
        return;
    m_fileURL = fileURL;
    m_baseURL = baseURL;
    m_relativePath = relativePath;
    rebuild();
}

void TSLPathView::rebuild()
{
    // A relative path takes precedence; the file URL then serves the last component alone.
    if (!m_relativePath.isEmpty()) {
        setItems(pathComponentsForRelativePath(m_relativePath, m_fileURL));
        return;
    }
    QList<TSLPathComponentView *> components = pathComponentsForFileURL(m_fileURL, m_baseURL);
    // The file itself may have an icon of the delegate's choosing.
    if (m_delegate && !components.isEmpty() && components.last()->isLastComponent()) {
        const QIcon icon = m_delegate->iconForFileAtURL(this, m_fileURL);
        if (!icon.isNull())
            components.last()->setIcon(icon);
    }
    setItems(components);
}

// Compares both paths part by part and keeps what follows the shared start. For
// "/home/al/docs/a.txt" with the base "/home/al/src", three parts match ("/", "home", "al"), so
// the result is "docs" and "a.txt". A file equal to its base gives an empty list. The caller owns
// the new components.
QList<TSLPathComponentView *> TSLPathView::pathComponentsForFileURL(const QUrl &fileURL, const QUrl &baseURL)
{
    if (!fileURL.isValid() || fileURL.isEmpty())
        return {};
    const QStringList fileParts = pathViewComponentsOfPath(fileURL.toLocalFile());
    const QStringList baseParts
        = baseURL.isValid() && !baseURL.isEmpty() ? pathViewComponentsOfPath(baseURL.toLocalFile()) : QStringList();
    qsizetype first = 0;
    while (first < std::min(fileParts.size(), baseParts.size()) && fileParts.at(first) == baseParts.at(first))
        ++first;
    QList<TSLPathComponentView *> components;
    // Walks upwards from the file, so that the first volume met can end the loop. The file keeps
    // the URL it was given; folder URLs are put together from the parts.
    for (qsizetype count = fileParts.size(); count > first; --count) {
        const bool isFile = count == fileParts.size();
        const QUrl url = isFile ? fileURL : pathViewURLOfParts(fileParts, count, true);
        components.prepend(new TSLPathComponentView(url, isFile));
        // Nothing above a volume is shown.
        if (TSLURLIsVolume(url))
            break;
    }
    return components;
}

QList<TSLPathComponentView *> TSLPathView::pathComponentsForRelativePath(const QString &relativePath,
                                                                         const QUrl &fileURL)
{
    // "src/lib/a.c" gives title-only components for "src" and "lib", then the file with its URL.
    // Only that last one can carry an icon or grow on hover.
    const QStringList parts = QDir::cleanPath(relativePath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<TSLPathComponentView *> components;
    for (qsizetype index = 0; index + 1 < parts.size(); ++index)
        components.append(new TSLPathComponentView(parts.at(index)));
    if (parts.isEmpty())
        return components;
    TSLPathTitle title = m_delegate ? m_delegate->attributedTitleForFileAtURL(this, fileURL) : TSLPathTitle();
    if (title.isEmpty())
        title = TSLPathTitle(parts.last());
    auto *file = new TSLPathComponentView(title, fileURL);
    if (m_delegate) {
        const QIcon icon = m_delegate->iconForFileAtURL(this, fileURL);
        if (!icon.isNull())
            file->setIcon(icon);
    }
    components.append(file);
    return components;
}

// Takes over the components and deletes the previous ones. The order matters: the layout is
// emptied before its widgets are deleted, and the animators go before the components they refer
// to.
void TSLPathView::setItems(const QList<TSLPathComponentView *> &items)
{
    m_layout->clearWidgets();
    qDeleteAll(m_itemAnimators);
    m_itemAnimators.clear();
    qDeleteAll(m_items);
    m_items = items;
    // Forces the next pointer entry to measure the new components even if the bar has kept its
    // size.
    m_lastCalculatedItemSizeBounds = QRect();
    const bool showsRoot = !m_relativePath.isEmpty() && m_delegate
        && m_delegate->shouldShowRootItemForRelativePath(this, m_relativePath);
    const QIcon rootIcon = showsRoot ? m_delegate->rootIconForRelativePath(this, m_relativePath) : QIcon();
    m_relativeRootView->setVisible(showsRoot && !rootIcon.isNull());
    // Tests the explicit hidden flag; isVisible() would also be false while the bar itself is not
    // on screen yet.
    if (!m_relativeRootView->isHidden()) {
        m_relativeRootIconButton->setIcon(rootIcon);
        m_relativeRootIconButton->setToolTip(m_delegate->rootNameForRelativePath(this, m_relativePath));
        m_layout->addWidget(m_relativeRootView, TSLPathBarLayout::NeverDetaches);
    }
    m_overflowView->hide();
    m_layout->addWidget(m_overflowView, TSLPathBarLayout::NeverDetaches);
    m_layout->setOverflowWidget(m_overflowView);
    for (TSLPathComponentView *component : items) {
        component->setParent(this);
        component->setMouseTracking(true);
        component->show();
        connect(component, &TSLPathComponentView::clicked, this, &TSLPathView::itemClicked);
        m_layout->addWidget(component, TSLPathBarLayout::NeverDetaches);
        auto *animator = new TSLPathComponentAnimator(component, this);
        connect(animator, &TSLPathComponentAnimator::widthChanged, m_layout, &QLayout::invalidate);
        m_itemAnimators.append(animator);
    }
    m_spacerItem->show();
    m_layout->addWidget(m_spacerItem, TSLPathBarLayout::NeverDetaches);
    m_layout->setSpacerWidget(m_spacerItem);
    updateItemsContentCompressionResistance();
    // Starting from 0 makes the next call apply priorities to the new components, whatever the
    // count was for the old ones, and leaves it at 1.
    m_enableAndDisableDetachedItemViewsBalance = 0;
    enableDetachedItemViews();
}

void TSLPathView::updateItemsContentCompressionResistance()
{
    // The lowest number gives way first, so titles shorten from the top down. Four components get
    // 245, 246, 247 and, for the file, NeverDetaches.
    const int count = int(m_items.size());
    for (int index = 0; index < count; ++index) {
        // Past 249 components the sum would fall to 0 and below: a title keeps at least the lowest priority.
        const int resistance = index == count - 1 ? TSLPathBarLayout::NeverDetaches : std::max(1, 249 - count + index);
        m_items.at(index)->setCompressionResistance(resistance);
    }
}

void TSLPathView::enableDetachedItemViews()
{
    // Only the step from 0 to 1 sets priorities. Three components get 1, 2 and NeverDetaches, so
    // the topmost ranks lowest and the file stays in the row.
    if (m_enableAndDisableDetachedItemViewsBalance++ != 0)
        return;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const bool last = index == m_items.size() - 1;
        m_layout->setVisibilityPriority(m_items.at(index), last ? TSLPathBarLayout::NeverDetaches : int(index) + 1);
    }
}

void TSLPathView::disableDetachedItemViews()
{
    // Components already behind the overflow button keep their priority; just the ones now in the
    // row are fixed there, so that a growing title pushes no neighbour out.
    if (m_enableAndDisableDetachedItemViewsBalance-- > 1)
        return;
    for (TSLPathComponentView *component : std::as_const(m_items)) {
        if (!m_layout->isDetached(component))
            m_layout->setVisibilityPriority(component, TSLPathBarLayout::NeverDetaches);
    }
}

QList<TSLPathComponentView *> TSLPathView::detachedItems() const
{
    QList<TSLPathComponentView *> detached;
    for (QWidget *widget : m_layout->detachedWidgets()) {
        if (auto *component = qobject_cast<TSLPathComponentView *>(widget))
            detached.append(component);
    }
    return detached;
}

QStringList TSLPathView::componentTitles() const
{
    QStringList titles;
    // The root item shows an icon alone, so its name is read from the tooltip.
    if (!m_relativeRootView->isHidden())
        titles << m_relativeRootIconButton->toolTip();
    for (const TSLPathComponentView *component : m_items)
        titles << component->title();
    return titles;
}

QList<QUrl> TSLPathView::componentURLs() const
{
    QList<QUrl> urls;
    for (const TSLPathComponentView *component : m_items)
        urls << component->fileURL();
    return urls;
}

void TSLPathView::calculateItemSizesIfNeeded()
{
    // The bar's rectangle serves as the key: entering again at the same size keeps the widths
    // recorded earlier.
    if (rect() == m_lastCalculatedItemSizeBounds)
        return;
    m_lastCalculatedItemSizeBounds = rect();
    for (TSLPathComponentAnimator *animator : std::as_const(m_itemAnimators)) {
        animator->setWidthBeforeAnimation(animator->component()->width());
        animator->setExpandedWidth(animator->component()->sizeHint().width());
    }
}

QList<TSLPathComponentAnimator *> TSLPathView::visibleItemAnimators() const
{
    QList<TSLPathComponentAnimator *> visible;
    for (TSLPathComponentAnimator *animator : m_itemAnimators) {
        if (!animator->component()->isHidden())
            visible.append(animator);
    }
    return visible;
}

QList<TSLPathComponentAnimator *> TSLPathView::itemsWithExpandAnimation() const
{
    QList<TSLPathComponentAnimator *> expanding;
    for (TSLPathComponentAnimator *animator : m_itemAnimators) {
        if (animator->isExpanding())
            expanding.append(animator);
    }
    return expanding;
}

TSLPathComponentAnimator *TSLPathView::animatorAtPoint(const QPoint &point) const
{
    for (TSLPathComponentAnimator *animator : visibleItemAnimators()) {
        if (animator->component()->geometry().contains(point))
            return animator;
    }
    return nullptr;
}

// Applies the states and lays out at once, then runs the completion after the hover duration. The
// first callback may therefore capture locals by reference, but the second outlives the caller's
// frame and must hold its own copies. With the view as context, the completion is dropped if the
// view is destroyed first.
void TSLPathView::runHoverGroup(const std::function<void()> &animations, const std::function<void()> &completion)
{
    animations();
    m_layout->activate();
    QTimer::singleShot(kPathViewHoverDuration, this, completion);
}

void TSLPathView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    disableDetachedItemViews();
    calculateItemSizesIfNeeded();
}

void TSLPathView::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    TSLPathComponentAnimator *target = animatorAtPoint(event->position().toPoint());
    // Over a gap the grown component stays as it is, and over one already growing there is nothing
    // to restart.
    if (!target || target->isExpanding())
        return;
    // Collected before any state changes, because the same components are needed for both collapse
    // steps and for the completion.
    const QList<TSLPathComponentAnimator *> expanding = itemsWithExpandAnimation();
    for (TSLPathComponentAnimator *animator : expanding)
        animator->setState(TSLPathComponentAnimator::StartCollapsing);
    for (TSLPathComponentAnimator *animator : visibleItemAnimators()) {
        if (animator != target && !animator->isExpanding() && !animator->isCollapsing())
            animator->setState(TSLPathComponentAnimator::FixedPosition);
    }
    // A relative path's folder has no URL and does not grow, yet moving onto it still collapses
    // the component that had grown.
    const bool grows = !target->component()->fileURL().isEmpty();
    if (grows)
        target->setState(TSLPathComponentAnimator::StartExpanding);
    // The starting states are laid out before the moving ones are set, so the change begins from a
    // settled row.
    m_layout->activate();
    runHoverGroup(
        [&] {
            for (TSLPathComponentAnimator *animator : expanding)
                animator->setState(TSLPathComponentAnimator::Collapsing);
            if (grows)
                target->setState(TSLPathComponentAnimator::Expanding);
        },
        [collapsed = QList<QPointer<TSLPathComponentAnimator>>(expanding.cbegin(), expanding.cend())] {
            // By now a rebuild may have deleted an animator, or a new hover may have made it grow
            // again; only those still collapsing are fixed in place.
            for (const QPointer<TSLPathComponentAnimator> &animator : collapsed) {
                if (animator && animator->state() == TSLPathComponentAnimator::Collapsing)
                    animator->setState(TSLPathComponentAnimator::FixedPosition);
            }
        });
}

void TSLPathView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    const QList<TSLPathComponentAnimator *> expanding = itemsWithExpandAnimation();
    for (TSLPathComponentAnimator *animator : expanding)
        animator->setState(TSLPathComponentAnimator::StartCollapsing);
    m_layout->activate();
    runHoverGroup(
        [&] {
            for (TSLPathComponentAnimator *animator : expanding)
                animator->setState(TSLPathComponentAnimator::Collapsing);
        },
        [this] {
            // The pinned states are dropped and the row laid out before detaching is allowed
            // again, so priorities return only once the collapse time has passed.
            for (TSLPathComponentAnimator *animator : std::as_const(m_itemAnimators))
                animator->setState(TSLPathComponentAnimator::None);
            m_layout->activate();
            enableDetachedItemViews();
        });
}

void TSLPathView::itemClicked(TSLPathComponentView *component)
{
    if (m_delegate) {
        // The entry has no parent at first. If the delegate put it in the menu, the menu becomes
        // its owner; otherwise it is deleted here, also when there is no menu at all.
        QAction *titleEntry = component->overflowMenuItem(nullptr);
        QMenu *menu = m_delegate->contextMenuForURL(this, component->fileURL(), titleEntry);
        if (!menu || !menu->actions().contains(titleEntry))
            delete titleEntry;
        else
            titleEntry->setParent(menu);
        if (menu) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The row may be rebuilt while the menu is open, so the component is held weakly until
            // its highlight is cleared.
            const QPointer<TSLPathComponentView> highlighted(component);
            connect(menu, &QMenu::aboutToHide, this, [highlighted] {
                if (highlighted)
                    highlighted->setHighlighted(false);
            });
            const QPoint origin = component->geometry().topLeft();
            // Offsets from the component's top left corner, rounded to whole pixels: a component
            // at (40, 0) opens its menu at (33, 22) in the bar's coordinates.
            menu->popup(mapToGlobal(QPointF(origin.x() - 7.5, origin.y() + 21.5).toPoint()));
            return;
        }
    }
    // Without a menu nothing will hide later to clear the highlight, so it ends here.
    component->setHighlighted(false);
}

void TSLPathView::showRootMenu()
{
    if (m_relativePath.isEmpty() || !m_delegate)
        return;
    QMenu *menu = m_delegate->rootMenuForRelativePath(this, m_relativePath);
    if (!menu)
        return;
    QFont small = menu->font();
    small.setPointSizeF(smallSystemFontSize());
    menu->setFont(small);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QRect frame = m_relativeRootIconButton->geometry();
    menu->popup(m_relativeRootIconButton->mapToGlobal(QPoint(frame.x() - 5, frame.y() + frame.height() + 10)));
}

void TSLPathView::showOverflowMenu()
{
    auto *menu = new QMenu(this);
    QFont small = menu->font();
    small.setPointSizeF(smallSystemFontSize());
    menu->setFont(small);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<TSLPathComponentView *> detached = detachedItems();
    // Detached components come in row order; walking them backwards lists the deepest folder
    // first.
    for (auto component = detached.crbegin(); component != detached.crend(); ++component) {
        // A component for which the delegate has no menu gets no entry, and without a delegate the
        // whole menu stays empty.
        QMenu *submenu = m_delegate ? m_delegate->contextMenuForURL(this, (*component)->fileURL(), nullptr) : nullptr;
        if (!submenu)
            continue;
        // The flags are passed on because setParent() with a parent alone resets them, and the
        // submenu would become an ordinary child widget instead of a pop-up. As a child it is
        // deleted along with the overflow menu.
        submenu->setParent(menu, submenu->windowFlags());
        QAction *entry = (*component)->overflowMenuItem(menu);
        entry->setMenu(submenu);
        menu->addAction(entry);
    }
    // A menu that is never shown never closes, so it would not delete itself.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    const QRect frame = m_overflowButton->geometry();
    menu->popup(m_overflowButton->mapToGlobal(QPoint(frame.x() - 5, frame.y() + frame.height() + 10)));
}
