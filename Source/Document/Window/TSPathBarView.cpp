/*
 * Stacks up to three path columns in a container, with an optional swap button at its centre and a
 * one-pixel line along the bottom. Files enter through setFileA, which hands one to each column
 * and then refreshes the button, because the button's visibility is read back from the columns.
 * Git state and layout style come from the file list of the weakly held controller; without one,
 * files count as outside Git and the layout style stays as built. The button exists only while
 * swapping is allowed, so code that touches it tests the pointer first.
 */
#include "TSPathBarView.h"

#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLComparisonLayout.h"
#include "TSLResponderChain.h"
#include "TSLSinglePathViewController.h"
#include "TSLSymbolImage.h"
#include "TSPathBarViewController.h"
#include "TSResource.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QFrame>
#include <QToolButton>

TSPathBarView::TSPathBarView(int layoutType, QWidget *parent)
    : QWidget(parent)
    , m_layoutType(layoutType)
{
    m_bottomLine = new QFrame(this);
    m_bottomLine->setFrameShape(QFrame::NoFrame);
    m_bottomLine->setAutoFillBackground(true);
    QPalette linePalette = m_bottomLine->palette();
    const QColor divider = assetColorNamed(QStringLiteral("General/Divider"));
    linePalette.setColor(QPalette::Window, divider.isValid() ? divider : palette().color(QPalette::Mid));
    m_bottomLine->setPalette(linePalette);
    m_containerView = new QWidget(this);

    // The columns must exist before setCanSwap and updateSwapButton run below, since those ask
    // columns A and B for their files. The column index also serves as the header value and,
    // further down, as the layout area.
    for (int column = 0; column < 3; ++column) {
        m_pathViewControllers[column] = new TSLSinglePathViewController(this);
        m_pathViewControllers[column]->setHeader(column);
    }
    m_comparisonLayout = new TSLComparisonLayout(m_containerView);
    m_comparisonLayout->setHasSwapButton(true);
    m_comparisonLayout->setType(layoutType);
    m_comparisonLayout->setLayoutStyle(TSLComparisonLayout::defaultLayoutStyleForLayout(layoutType));
    m_comparisonLayout->updateLayout();
    for (int column = 0; column < 3; ++column) {
        QWidget *columnView = m_pathViewControllers[column]->view();
        // A column the layout does not take is hidden, but its controller stays, so all three can
        // still be addressed by index.
        if (!m_comparisonLayout->addWidget(columnView, TSLComparisonLayout::Area(column)))
            columnView->hide();
    }
    // Types 2 and 3 match neither branch and keep the initial false, so they start without a swap
    // button.
    if (layoutType == 0)
        setCanSwap(true);
    else if (layoutType == 1)
        setCanSwap(false);
    // Replaces the header that the loop above gave column A.
    if (layoutType == 3)
        pathViewControllerA()->setHeader(TSLSinglePathViewController::HeaderNone);
    updateSwapButton();
    setAccessibleName(QStringLiteral("Path Bar"));
    setFocusPolicy(Qt::NoFocus);
}

TSPathBarView::~TSPathBarView() = default;

TSPathBarViewController *TSPathBarView::pathBarViewController() const
{
    return m_pathBarViewController;
}

void TSPathBarView::setPathBarViewController(TSPathBarViewController *controller)
{
    m_pathBarViewController = controller;
}

void TSPathBarView::setCanSwap(bool canSwap)
{
    // Only a change of the flag makes or deletes the button, so repeating a call never creates a
    // second one.
    const bool old = m_canSwap;
    m_canSwap = canSwap;
    if (canSwap && !old) {
        m_swapButton = new QToolButton(m_containerView);
        m_swapButton->setAutoRaise(true);
        m_swapButton->setFocusPolicy(Qt::NoFocus);
        m_swapButton->setIconSize(QSize(SwapButtonPointSize + 2, SwapButtonPointSize + 2));
        m_swapButton->setToolTip(QStringLiteral("Swap A and B"));
        m_swapButton->setAccessibleName(QStringLiteral("Swap A and B"));
        // No target: the action travels along the window's chain.
        connect(m_swapButton, &QToolButton::clicked, m_swapButton,
                [button = m_swapButton] { sendAction("swapAB", nullptr, button); });
        updateSwapButton();
        placeSwapButton();
        m_swapButton->show();
    } else if (!canSwap && old) {
        // The click connection has the button as its context and ends with it. The pointer is
        // cleared because updateSwapButton and placeSwapButton take null to mean that there is no
        // button.
        delete m_swapButton;
        m_swapButton = nullptr;
    }
}

void TSPathBarView::setSwapVertical(bool swapVertical)
{
    m_swapVertical = swapVertical;
    updateSwapButton();
}

void TSPathBarView::setNumberOfUnresolvedConflicts(quint64 count)
{
    m_numberOfUnresolvedConflicts = count;
    pathViewControllerM()->setNumberOfUnresolvedConflicts(count);
}

void TSPathBarView::updateSwapButton()
{
    if (!m_swapButton)
        return;
    // A bar that is itself a top-level window is drawn as active; otherwise the tint follows the
    // window that holds it.
    const bool inactive = !isWindow() && !shouldRenderAsActive(window());
    const QColor tint
        = QApplication::palette().color(inactive ? QPalette::Disabled : QPalette::Active, QPalette::PlaceholderText);
    const QString symbol = m_swapVertical ? QStringLiteral("arrow.up.arrow.down.circle.fill")
                                          : QStringLiteral("arrow.left.arrow.right.circle.fill");
    m_swapButton->setIcon(QIcon(TSLSymbolImage::pixmapForSymbol(symbol, SwapButtonPointSize + 2, tint)));
    m_swapButton->setHidden(!pathViewControllerA()->file() || !pathViewControllerB()->file());
}

void TSPathBarView::setFileA(const std::shared_ptr<TSFile> &fileA, const std::shared_ptr<TSFile> &fileB,
                             const std::shared_ptr<TSFile> &mergeFile, qint64 divergentComponentIndex)
{
    const std::shared_ptr<TSFile> files[3] = {fileA, fileB, mergeFile};
    const TSFileArrayController *fileArrayController
        = m_pathBarViewController ? m_pathBarViewController->fileArrayController() : nullptr;
    const bool inGit = fileArrayController && fileArrayController->someArrangedObjectIsInGitRepository();
    const auto resourceOf = [](const std::shared_ptr<TSFile> &file) { return file ? file->resource() : nullptr; };
    const auto isTemporary = [&](int column) {
        const std::shared_ptr<TSResource> resource = resourceOf(files[column]);
        return resource && resource->isTemporaryResource();
    };
    // Two temporary copies both take the common index; the special start at 1 is for a temporary
    // copy beside a side that is not one.
    const bool bothTemporary = isTemporary(0) && isTemporary(1);
    for (int column = 0; column < 3; ++column) {
        TSLSinglePathViewController *controller = m_pathViewControllers[column];
        controller->setFile(files[column]);
        controller->setIsPartOfGitDocument(inGit && isTemporary(column));
        const std::shared_ptr<TSResource> resource = resourceOf(files[column]);
        // isTemporary is true only with a resource, so it has to stay ahead of the dereference.
        // Example: A is temporary with the relative path "src/a.txt", B is not, and the index is
        // 4; A then gets 1 and B gets 4.
        const bool ownPath = !bothTemporary && isTemporary(column) && !resource->relativePath().isEmpty();
        controller->setDivergentPathComponentIndex(ownPath ? 1 : divergentComponentIndex);
    }
    updateSwapButton();
}

TSDocument *TSPathBarView::currentDocument() const
{
    const TSFileArrayController *files
        = m_pathBarViewController ? m_pathBarViewController->fileArrayController() : nullptr;
    // Null also when the list belongs to a document of another type, in which case
    // updateComparisonLayout changes nothing.
    return files ? dynamic_cast<TSDocument *>(files->document()) : nullptr;
}

void TSPathBarView::updateComparisonLayout()
{
    const TSDocument *document = currentDocument();
    if (!document)
        return;
    m_comparisonLayout->setHasSwapButton(m_swapButton != nullptr);
    m_comparisonLayout->setLayoutStyle(quint64(document->comparisonLayoutStyle()));
    m_comparisonLayout->updateLayout();
}

void TSPathBarView::updateAppearanceForWindow(QWidget *window, bool renderAsActive)
{
    updateSwapButton();
    for (TSLSinglePathViewController *controller : m_pathViewControllers)
        controller->updateAppearanceForWindow(window, renderAsActive);
    update();
}

void TSPathBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_containerView->setGeometry(rect());
    // The container fills the whole bar, so the line is raised above it. At a height of 28 it
    // covers row 27.
    m_bottomLine->setGeometry(0, height() - 1, width(), 1);
    m_bottomLine->raise();
    placeSwapButton();
}

void TSPathBarView::placeSwapButton()
{
    if (!m_swapButton)
        return;
    // The size has to be settled before centring, since moveCenter works from the current width
    // and height. The button shares its parent with the layout's columns, hence the raise.
    m_swapButton->adjustSize();
    QRect frame = m_swapButton->geometry();
    frame.moveCenter(m_containerView->rect().center());
    m_swapButton->setGeometry(frame);
    m_swapButton->raise();
}
