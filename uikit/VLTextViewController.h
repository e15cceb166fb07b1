#pragma once

#include "QKViewController.h"
#include "VLTextViewDelegate.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSizeF>

#include <memory>

class VLLayoutManager;
class VLLineNumbersView;
class VLRangeArrayController;
class VLScrollView;
class VLTextContainer;
class VLTextStorage;
class VLTextView;
class VLTextViewControllerEditingDelegate;

inline const QString VLTextViewControllerSearchResultsControllerKey = QStringLiteral("searchResultsController");

// Builds and owns one text pane: a VLScrollView filling the controller's
// view, a VLTextView as its document, the text storage, layout manager and
// container it shows, and a VLLineNumbersView when the class makes one. It is
// the text view's delegate, keeps the ruler fitted to the number of lines,
// holds the search results, and leaves edits to an editing delegate (without
// one, only attribute changes are allowed). Subclasses substitute the classes
// through the make...() operations. Main thread only.
class VLTextViewController : public QKViewController, public VLTextViewDelegate
{
    Q_OBJECT

public:
    explicit VLTextViewController(QObject *parent = nullptr);
    ~VLTextViewController() override;

    VLScrollView *scrollView() const { return m_scrollView; }
    // Replaces the pane's scroll view (the old one is deleted) and pins the new one to the view's edges.
    void setScrollView(VLScrollView *scrollView);
    VLTextView *textView() const { return m_textView; }
    // Makes the controller the view's delegate.
    void setTextView(VLTextView *textView);
    const std::shared_ptr<VLTextStorage> &textStorage() const { return m_textStorage; }
    void setTextStorage(std::shared_ptr<VLTextStorage> textStorage) { m_textStorage = std::move(textStorage); }
    VLRangeArrayController *searchResultsController() const { return m_searchResultsController; }
    VLTextViewControllerEditingDelegate *textEditingDelegate() const { return m_textEditingDelegate; }
    void setTextEditingDelegate(VLTextViewControllerEditingDelegate *delegate) { m_textEditingDelegate = delegate; }

    // The scroll view's ruler; null without one.
    VLLineNumbersView *lineNumbersView() const;

    // Lays the visible characters out again and redisplays the pane.
    void invalidateVisibleLayout();
    void updateLineNumberWidth();
    // Gives the whole text the view's font and text colour again, wiping
    // what highlighting left on single characters.
    void ensureTextStorageIsCleanFromHighlightingAttributes();

    void removeObservations() override;

    // The text view's delegate.
    bool textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                          const QStringList &replacementStrings) override;
    void textDidChange(VLTextView *textView) override;

protected:
    void viewDidLoad() override;

    // The classes of the pane; a subclass that makes no ruler gets none.
    virtual VLScrollView *makeScrollView();
    virtual VLTextView *makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                                     std::unique_ptr<VLLayoutManager> layoutManager,
                                     std::unique_ptr<VLTextContainer> textContainer);
    virtual std::unique_ptr<VLLayoutManager> makeLayoutManager();
    virtual std::unique_ptr<VLTextContainer> makeTextContainer(QSizeF size);
    virtual std::shared_ptr<VLTextStorage> makeTextStorage();
    virtual VLLineNumbersView *makeLineNumbersView();

    // Empty hooks, for subclasses that present the results.
    virtual void searchResultsControllerArrangedObjectsDidChange();
    virtual void searchResultsControllerSelectionIndexDidChange();

private:
    void observeSearchResultsController();

    QPointer<VLScrollView> m_scrollView;
    QPointer<VLTextView> m_textView;
    std::shared_ptr<VLTextStorage> m_textStorage;
    VLRangeArrayController *m_searchResultsController = nullptr;
    VLTextViewControllerEditingDelegate *m_textEditingDelegate = nullptr;
    QList<QMetaObject::Connection> m_searchResultsConnections;
};
