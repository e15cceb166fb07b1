/*
 * Keeps three columns, A, merged and B, in step with the merge information of a file array
 * controller. setFileArrayController connects to the controller, mergeInformationDidChange to the
 * information object it holds, and both end in updateMergeInformation, which hands the data to the
 * child controllers. These are made on first use, but the layout and the height animator exist
 * only after viewDidLoad, so methods that need them return early until then, and viewDidLoad
 * catches up at its end.
 */
#include "TSLMergeShelfViewController.h"

#include "TSDocument.h"
#include "TSFileArrayController.h"
#include "TSLComparisonLayout.h"
#include "TSLDesktopContrast.h"
#include "TSLGitMergeInformation.h"
#include "TSLHistoryItemViewController.h"
#include "TSLMergeColumnHeaderViewController.h"
#include "TSLShelfHeightAnimator.h"
#include "TSThemeColors.h"

#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>

#include <utility>

TSLMergeShelfViewController::TSLMergeShelfViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSLMergeShelfViewController::~TSLMergeShelfViewController()
{
    // The links are cut here, while the members still exist; QObject's own destructor would cut
    // them only after the members are gone.
    for (const auto &connection : m_fileConnections + m_informationConnections)
        disconnect(connection);
}

TSLMergeColumnHeaderViewController *TSLMergeShelfViewController::mergeHeaderViewController()
{
    // Made on first use, since setNumberOfUnresolvedConflicts may need it before the view is
    // loaded. The parent given here owns it.
    if (!m_mergeHeaderViewController) {
        m_mergeHeaderViewController = new TSLMergeColumnHeaderViewController(this);
        addChildViewController(m_mergeHeaderViewController);
    }
    return m_mergeHeaderViewController;
}

TSLHistoryItemViewController *TSLMergeShelfViewController::historyItemAViewController()
{
    if (!m_historyItemAViewController) {
        m_historyItemAViewController = new TSLHistoryItemViewController(this);
        addChildViewController(m_historyItemAViewController);
    }
    return m_historyItemAViewController;
}

TSLHistoryItemViewController *TSLMergeShelfViewController::historyItemBViewController()
{
    if (!m_historyItemBViewController) {
        m_historyItemBViewController = new TSLHistoryItemViewController(this);
        addChildViewController(m_historyItemBViewController);
    }
    return m_historyItemBViewController;
}

QWidget *TSLMergeShelfViewController::historyItemAView()
{
    return historyItemAViewController()->view();
}

QWidget *TSLMergeShelfViewController::historyItemBView()
{
    return historyItemBViewController()->view();
}

QWidget *TSLMergeShelfViewController::containerView()
{
    // The call loads the view if need be; without it the pointer below could still be null.
    view();
    return m_containerView;
}

QFrame *TSLMergeShelfViewController::topLine()
{
    view();
    return m_topLine;
}

QFrame *TSLMergeShelfViewController::bottomLine()
{
    view();
    return m_bottomLine;
}

TSLComparisonLayout *TSLMergeShelfViewController::comparisonLayout() const
{
    return m_comparisonLayout;
}

QVariantAnimation *TSLMergeShelfViewController::runningAnimation() const
{
    return m_animator ? m_animator->runningAnimation() : nullptr;
}

static QFrame *mergeShelfLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // Makes the line paint its palette's window colour, which updateColors sets.
    line->setAutoFillBackground(true);
    return line;
}

void TSLMergeShelfViewController::loadView()
{
    auto *view = new QWidget;
    auto *stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_topLine = mergeShelfLine(view);
    m_containerView = new QWidget(view);
    m_bottomLine = mergeShelfLine(view);
    stack->addWidget(m_topLine);
    // Only the container stretches, so it gets the shelf's fixed height less 2 for the two lines.
    stack->addWidget(m_containerView, 1);
    stack->addWidget(m_bottomLine);
    view->setFixedHeight(DesiredShelfHeight);
    setView(view);
}

void TSLMergeShelfViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    QWidget *shelf = view();
    m_animator = new TSLShelfHeightAnimator(shelf, DesiredShelfHeight, this);
    m_comparisonLayout = new TSLComparisonLayout(m_containerView);
    m_comparisonLayout->setHasSwapButton(false);
    m_comparisonLayout->setType(2);
    m_comparisonLayout->setLayoutStyle(TSLComparisonLayout::defaultLayoutStyleForLayout(2));
    m_comparisonLayout->updateLayout();
    m_comparisonLayout->addWidget(historyItemAView(), TSLComparisonLayout::AreaA);
    m_comparisonLayout->addWidget(mergeHeaderViewController()->view(), TSLComparisonLayout::AreaM);
    m_comparisonLayout->addWidget(historyItemBView(), TSLComparisonLayout::AreaB);
    shelf->installEventFilter(this);
    connect(&TSLDesktopContrast::shared(), &TSLDesktopContrast::changed, this,
            &TSLMergeShelfViewController::didChangeAppearance);
    didChangeAppearance();
    // A controller set before the view was loaded found these two returning early, so its layout
    // style and merge information are taken up here.
    updateComparisonLayout();
    updateMergeInformation();
}

bool TSLMergeShelfViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Testing isViewLoaded first keeps an event from loading the view. updateColors changes the
    // shelf's palette and so leads back here; that ends because the second pass sets an equal
    // palette, for which QWidget sends no event.
    if (isViewLoaded() && watched == view()
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        didChangeAppearance();
    return TSViewController::eventFilter(watched, event);
}

TSFileArrayController *TSLMergeShelfViewController::fileArrayController() const
{
    return m_fileArrayController;
}

void TSLMergeShelfViewController::setFileArrayController(TSFileArrayController *controller)
{
    if (controller == m_fileArrayController)
        return;
    // Without this, signals of the old controller and its document would go on updating a shelf
    // that now follows another one.
    for (const auto &connection : m_fileConnections)
        disconnect(connection);
    m_fileConnections.clear();
    m_fileArrayController = controller;
    if (controller) {
        m_fileConnections << connect(controller, &TSFileArrayController::mergeInformationChanged, this,
                                     &TSLMergeShelfViewController::mergeInformationDidChange);
        // The signal belongs to TSDocument; with another kind of document, or none, the cast gives
        // null and no link is made.
        if (auto *document = dynamic_cast<TSDocument *>(controller->document()))
            m_fileConnections << connect(document, &TSDocument::pathBarLayoutChanged, this,
                                         &TSLMergeShelfViewController::updateComparisonLayout);
    }
    // Runs for a null controller as well, which drops the links to the old information and hides
    // the side columns.
    mergeInformationDidChange();
}

void TSLMergeShelfViewController::mergeInformationDidChange()
{
    // The controller may now hold another information object, so the links to the last one go
    // first. A refresh of the same object goes straight to updateMergeInformation instead.
    for (const auto &connection : m_informationConnections)
        disconnect(connection);
    m_informationConnections.clear();
    m_observedMergeInformation = m_fileArrayController ? m_fileArrayController->mergeInformation() : nullptr;
    if (m_observedMergeInformation)
        m_informationConnections << connect(m_observedMergeInformation,
                                            &TSLGitMergeInformation::TSLGitMergeInformationDidUpdate, this,
                                            &TSLMergeShelfViewController::updateMergeInformation);
    updateMergeInformation();
}

void TSLMergeShelfViewController::setNumberOfUnresolvedConflicts(quint64 count)
{
    // The signal goes out before the header gets the count, so a directly connected slot that
    // reads the header still finds the old one. The header is given the count even when it is
    // unchanged.
    if (count != m_numberOfUnresolvedConflicts) {
        m_numberOfUnresolvedConflicts = count;
        emit numberOfUnresolvedConflictsChanged();
    }
    mergeHeaderViewController()->setNumberOfUnresolvedConflicts(count);
}

void TSLMergeShelfViewController::updateComparisonLayout()
{
    if (!m_comparisonLayout || !m_fileArrayController)
        return;
    if (const auto *document = dynamic_cast<const TSDocument *>(m_fileArrayController->document())) {
        m_comparisonLayout->setLayoutStyle(quint64(document->comparisonLayoutStyle()));
        m_comparisonLayout->updateLayout();
    }
}

void TSLMergeShelfViewController::updateMergeInformation()
{
    if (!isViewLoaded())
        return;
    TSLGitMergeInformation *information = m_fileArrayController ? m_fileArrayController->mergeInformation() : nullptr;
    // Without information, or with a merge type of 0, both side columns and the top line are
    // hidden, and the items last shown stay stored. The middle column and the bottom line are not
    // touched.
    const bool shown = information && information->mergeType() != 0;
    if (shown) {
        m_historyItemA = information->lastChangeAItem();
        m_historyItemB = information->lastChangeBItem();
        historyItemAViewController()->setHistoryItem(m_historyItemA);
        historyItemBViewController()->setHistoryItem(m_historyItemB);
        mergeHeaderViewController()->setMergeInformation(information);
    }
    historyItemAView()->setVisible(shown);
    historyItemBView()->setVisible(shown);
    m_topLine->setVisible(shown);
}

void TSLMergeShelfViewController::didChangeAppearance()
{
    m_isDark = ::isDark();
    m_whiteValue = m_isDark ? 1.0 : 0.0;
    m_highContrast = TSLDesktopContrast::shared().isOn();
    updateColors();
}

void TSLMergeShelfViewController::updateColors()
{
    if (!isViewLoaded())
        return;
    const auto fill = [](QWidget *widget, const QColor &color) {
        // Starts from a copy of the widget's own palette so that only the window colour changes.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, color);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    };
    fill(m_topLine, assetColorNamed(QStringLiteral("General/DividerLight")));
    fill(m_bottomLine, assetColorNamed(QStringLiteral("General/Divider")));
    fill(view(), QColor::fromRgbF(0, 0, 0, m_isDark ? 0.2 : 0.04));
}

void TSLMergeShelfViewController::setPanelHidden(bool hidden, bool animated,
                                                 std::function<void(bool)> completionHandler)
{
    setHidden(hidden, animated, std::move(completionHandler));
}

void TSLMergeShelfViewController::setHidden(bool hidden, bool animated, std::function<void(bool)> completionHandler)
{
    // Before viewDidLoad there is nothing to animate; the handler is called at once with true, so
    // that a caller waiting for it can go on.
    if (!m_animator) {
        if (completionHandler)
            completionHandler(true);
        return;
    }
    m_animator->setHidden(hidden, animated, std::move(completionHandler));
}
