/*
 * Assembles a text pane from a scroll view, a text view on a shared storage and an optional line
 * number ruler, then serves as the text view's delegate. viewDidLoad gets each part from a make
 * method and connects them in a fixed order. Afterwards, edit requests and change reports pass
 * through here to the editing delegate, if there is one, and a change also refits the ruler's
 * width to the line count.
 */
#include "VLTextViewController.h"

#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLRangeArrayController.h"
#include "VLScrollView.h"
#include "VLStringLineRanges.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewControllerEditingDelegate.h"

#include <QVBoxLayout>

// Where the pane's view starts before its owner places it.
static constexpr QRect kInitialViewFrame(0, 0, 200, 200);

// The search results controller is a QObject child of this one, so it is deleted along with it.
VLTextViewController::VLTextViewController(QObject *parent)
    : QKViewController(parent)
    , m_searchResultsController(new VLRangeArrayController(this))
{
}

VLTextViewController::~VLTextViewController() = default;

void VLTextViewController::viewDidLoad()
{
    QKViewController::viewDidLoad();
    QWidget *pane = view();
    pane->setGeometry(kInitialViewFrame);

    VLScrollView *scrollView = makeScrollView();
    scrollView->setGeometry(pane->rect());
    // The storage comes before the text view because makeTextView is handed m_textStorage, which
    // the controller and the view then share.
    setTextStorage(makeTextStorage());
    const QSizeF containerSize
        = scrollView->contentView() ? scrollView->contentView()->rect().size().toSizeF() : QSizeF(0, 0);
    // The layout manager and container pass into the view's ownership, while the storage stays
    // shared.
    auto *textView = makeTextView(containerSize, m_textStorage, makeLayoutManager(), makeTextContainer(containerSize));
    setTextView(textView);
    scrollView->setDocumentView(textView);
    // A null ruler is accepted and leaves the pane without line numbers.
    if (VLLineNumbersView *ruler = makeLineNumbersView()) {
        scrollView->setLineNumbersView(ruler);
        ruler->setScrollView(scrollView);
        ruler->setTextView(textView);
        ruler->setFont(textView->font());
    }
    // lineNumbersView() searches through m_scrollView, so the ruler can be found only once this
    // has run.
    setScrollView(scrollView);
    observeSearchResultsController();
}

VLScrollView *VLTextViewController::makeScrollView()
{
    return new VLScrollView;
}

VLTextView *VLTextViewController::makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                                               std::unique_ptr<VLLayoutManager> layoutManager,
                                               std::unique_ptr<VLTextContainer> textContainer)
{
    return new VLTextView(frameSize, std::move(textStorage), std::move(layoutManager), std::move(textContainer));
}

std::unique_ptr<VLLayoutManager> VLTextViewController::makeLayoutManager()
{
    return std::make_unique<VLLayoutManager>();
}

std::unique_ptr<VLTextContainer> VLTextViewController::makeTextContainer(QSizeF size)
{
    return std::make_unique<VLTextContainer>(size);
}

std::shared_ptr<VLTextStorage> VLTextViewController::makeTextStorage()
{
    return VLTextStorage::textStorage();
}

VLLineNumbersView *VLTextViewController::makeLineNumbersView()
{
    return new VLLineNumbersView;
}

// Takes ownership of the scroll view and deletes the former one. The early return keeps a view
// that is passed in again from being deleted and then used. Null leaves the pane empty.
void VLTextViewController::setScrollView(VLScrollView *scrollView)
{
    if (scrollView == m_scrollView)
        return;
    QWidget *pane = view();
    auto *layout = qobject_cast<QVBoxLayout *>(pane->layout());
    if (!layout) {
        layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    delete m_scrollView;
    m_scrollView = scrollView;
    if (scrollView)
        layout->addWidget(scrollView);
}

void VLTextViewController::setTextView(VLTextView *textView)
{
    if (textView == m_textView)
        return;
    m_textView = textView;
    if (textView)
        textView->setDelegate(this);
}

// Null without a scroll view, or when its ruler is absent or of another class, so callers check
// the result.
VLLineNumbersView *VLTextViewController::lineNumbersView() const
{
    return m_scrollView ? qobject_cast<VLLineNumbersView *>(m_scrollView->lineNumbersView()) : nullptr;
}

void VLTextViewController::observeSearchResultsController()
{
    if (!m_searchResultsController)
        return;
    // The connections are stored so that removeObservations can cut exactly these.
    m_searchResultsConnections = {
        connect(m_searchResultsController, &VLRangeArrayController::selectionIndexChanged, this,
                [this] { searchResultsControllerSelectionIndexDidChange(); }),
        connect(m_searchResultsController, &VLRangeArrayController::arrangedObjectsChanged, this,
                [this] { searchResultsControllerArrangedObjectsDidChange(); }),
    };
}

void VLTextViewController::removeObservations()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_searchResultsConnections))
        disconnect(connection);
    m_searchResultsConnections.clear();
    QKViewController::removeObservations();
}

void VLTextViewController::searchResultsControllerArrangedObjectsDidChange()
{
}

void VLTextViewController::searchResultsControllerSelectionIndexDidChange()
{
}

void VLTextViewController::invalidateVisibleLayout()
{
    if (!m_textView)
        return;
    const VLScrollView *enclosing = enclosingVLScrollView(m_textView);
    const QRectF visible = enclosing ? enclosing->documentVisibleRect() : QRectF();
    VLLayoutManager *layoutManager = m_textView->layoutManager();
    if (m_textStorage && m_textStorage->length() > 0 && layoutManager) {
        // The first probe lies one unit below the visible top. The end is exclusive: indexes 120
        // and 480 give {120, 360}, which stops before character 480. Outside a scroll view the
        // rectangle is empty, so the probes are (0, 1) and (0, 0).
        const VLInteger first = layoutManager->characterIndexForInsertionAtPoint(QPointF(visible.x(), visible.y() + 1));
        const VLInteger last = layoutManager->characterIndexForInsertionAtPoint(visible.bottomRight());
        if (last > first)
            layoutManager->invalidateLayoutForCharacterRange({first, last - first});
    }
    m_textView->update();
    updateLineNumberWidth();
    if (VLLineNumbersView *ruler = lineNumbersView())
        ruler->update();
}

void VLTextViewController::updateLineNumberWidth()
{
    VLLineNumbersView *ruler = lineNumbersView();
    if (ruler && m_textView)
        ruler->adjustWidthToFitNumberOfLines(numberOfLines(m_textView->string()));
}

// Writes the text view's font and one text colour over the whole storage, replacing any
// highlighting in those two attributes. The colour is that of the typing attributes, or black when
// they hold none.
void VLTextViewController::ensureTextStorageIsCleanFromHighlightingAttributes()
{
    if (!m_textView || !m_textStorage)
        return;
    const VLRange whole{0, m_textStorage->length()};
    const QVariant typedColor = m_textView->typingAttributes().value(VLForegroundColorAttributeName);
    const QColor textColor = typedColor.isValid() ? typedColor.value<QColor>() : QColor(Qt::black);
    m_textStorage->beginEditing();
    m_textStorage->addAttribute(VLFontAttributeName, m_textView->font(), whole);
    m_textStorage->addAttribute(VLForegroundColorAttributeName, textColor, whole);
    m_textStorage->endEditing();
}

bool VLTextViewController::textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                                            const QStringList &replacementStrings)
{
    if (m_textEditingDelegate)
        return m_textEditingDelegate->textViewShouldChangeTextInRanges(textView, ranges, replacementStrings);
    // With no editing delegate, any replacement text is refused: even {""} is a list of one
    // string, so the answer is false. Only an empty list is allowed.
    return replacementStrings.isEmpty();
}

void VLTextViewController::textDidChange(VLTextView *textView)
{
    if (m_textEditingDelegate)
        m_textEditingDelegate->textDidChange(textView);
    // Runs after the delegate, so the width fits the text as the delegate left it.
    updateLineNumberWidth();
}
