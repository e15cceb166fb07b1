#pragma once

#include "QKViewController.h"
#include "TSLCommitHashView.h"
#include "TSLGitHistoryItem.h"
#include "TSStagedURL.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextScopeDataControllerHost.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSizeF>
#include <QUrl>

#include <algorithm>
#include <memory>

class QVBoxLayout;
class TSDocument;
class TSDynamicFileResource;
class TSFileArrayController;
class TSLMiniTextComparisonViewController;
class TSLPopover;
class TSTextABViewController;
class TSTextScopeDataController;
class TSTextScopeViewController;

// Told when the small comparison's popover has shown and when it has closed.
class TSLMiniTextComparisonViewControllerDelegate
{
public:
    virtual void miniComparisonDidAppear(TSLMiniTextComparisonViewController *controller) = 0;
    virtual void miniComparisonDidDisappear(TSLMiniTextComparisonViewController *controller) = 0;

protected:
    ~TSLMiniTextComparisonViewControllerDelegate() = default;
};

// A small, complete comparison of a merge's base snippet against side A's or
// side B's snippet, shown in a popover beside the change it was asked for, in
// the merge's own layout (Blocks, Fluid or Unified), with a header naming each
// side and a button that opens the full comparison as a document of its own.
// The snippets become two dynamic file resources compared by a text scope
// data controller of its own; this controller is that data controller's host,
// so the small comparison never touches the merge document (its change count,
// subtitle or notifications). Closing the popover releases the comparison and
// deletes the two temporary files; showing it again while it is open releases
// the previous comparison at once. Main thread only.
class TSLMiniTextComparisonViewController : public QKViewController,
                                            public TSTextScopeDataControllerHost,
                                            public TSLCommitHashViewDelegate
{
    Q_OBJECT

public:
    enum ComparisonType : int { BaseToA = 1, BaseToB = 2 };
    // The layouts: 0 Blocks, 1 Fluid, 2 Unified.
    enum ViewToUse : int { BlocksView = 0, FluidView = 1, UnifiedView = 2 };
    // Room for the headers and the open button above and below the texts.
    static constexpr double ChromeHeight = 30;
    static constexpr double MinimumFittedHeight = 60;
    static constexpr double LimitWidthMargin = 300;

    explicit TSLMiniTextComparisonViewController(QObject *parent = nullptr);
    ~TSLMiniTextComparisonViewController() override;

    TSLMiniTextComparisonViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLMiniTextComparisonViewControllerDelegate *delegate) { m_delegate = delegate; }
    void setTextScopeViewController(TSTextScopeViewController *scope);
    int viewToUse() const { return m_viewToUse; }
    void setViewToUse(int viewToUse) { m_viewToUse = viewToUse; }
    int comparisonType() const { return m_comparisonType; }
    void setComparisonType(int comparisonType) { m_comparisonType = comparisonType; }
    // A null string is a missing snippet: nothing is shown.
    const QString &stringA() const { return m_stringA; }
    void setStringA(const QString &string) { m_stringA = string; }
    const QString &stringB() const { return m_stringB; }
    void setStringB(const QString &string) { m_stringB = string; }
    qint64 lineNumberOffsetA() const { return m_lineNumberOffsetA; }
    void setLineNumberOffsetA(qint64 offset) { m_lineNumberOffsetA = offset; }
    qint64 lineNumberOffsetB() const { return m_lineNumberOffsetB; }
    void setLineNumberOffsetB(qint64 offset) { m_lineNumberOffsetB = offset; }
    const TSTextLayoutMarkerPairList &representedABChanges() const { return m_representedABChanges; }
    void setRepresentedABChanges(const TSTextLayoutMarkerPairList &changes) { m_representedABChanges = changes; }
    TSDocument *parentDocument() const;
    void setParentDocument(TSDocument *document);
    // The base file and the side's file, each with the name to show for it.
    const QList<TSStagedURL> &fileURLs() const { return m_fileURLs; }
    void setFileURLs(const QList<TSStagedURL> &urls) { m_fileURLs = urls; }
    const QUrl &mergeURL() const { return m_mergeURL; }
    void setMergeURL(const QUrl &url) { m_mergeURL = url; }
    const QList<TSLGitHistoryItem> &historyItems() const { return m_historyItems; }
    void setHistoryItems(const QList<TSLGitHistoryItem> &items) { m_historyItems = items; }
    // Both the merged file and the history items are set.
    bool hasHistory() const { return !m_mergeURL.isEmpty() && !m_historyItems.isEmpty(); }

    // Builds the comparison of the two snippets and shows it in the popover
    // beside the rectangle (in the view's coordinates); the estimated size is
    // that of the snippets' text in one pane.
    void showAsPopoverRelativeToRect(const QRect &rect, QWidget *view, QSizeF estimatedTextSize);
    bool isVisible() const;
    void hide();
    // Opens the two files, or the merged file at both history items, as a new document under the merge.
    Q_INVOKABLE void openButtonAction(QObject *sender = nullptr);
    // Fits the texts' height once the panes have laid them out.
    void fixLayout();

    // The comparison shown; null when none is.
    TSTextScopeDataController *textScopeDataController() const { return m_textScopeDataController.get(); }
    TSTextABViewController *containerViewController() const;
    TSLPopover *popover() const;
    QLabel *leftHeaderLabel() const { return m_leftHeaderLabel; }
    QLabel *rightHeaderLabel() const { return m_rightHeaderLabel; }
    QLabel *leftHeaderImageView() const { return m_leftHeaderImageView; }
    QLabel *rightHeaderImageView() const { return m_rightHeaderImageView; }
    TSLCommitHashView *leftHeaderHashView() const { return m_leftHeaderHashView; }
    TSLCommitHashView *rightHeaderHashView() const { return m_rightHeaderHashView; }
    QPushButton *openButton() const { return m_openButton; }
    // The snippets' resources while a comparison is shown.
    std::shared_ptr<TSDynamicFileResource> stringAResource() const { return m_stringAResource; }
    std::shared_ptr<TSDynamicFileResource> stringBResource() const { return m_stringBResource; }

    // The container's size for the estimate: the width of one pane (Unified) or two, the height with the chrome.
    static QSizeF contentSizeForEstimatedTextSize(QSizeF estimatedTextSize, int viewToUse);
    // The largest the whole popover content may be beside a scroll view of the size.
    static QSizeF limitsForScrollViewSize(QSizeF scrollViewSize);
    // The container's height once the texts are laid out, the tallest pane's used height.
    static double fittedHeightForTallestText(double tallest) { return std::max(MinimumFittedHeight, tallest); }
    // "On branch **name**" with the item's branch (the asterisks are part of the text), else its file's name.
    static QString historyItemLabel(const TSLGitHistoryItem &item);

    // TSTextScopeDataControllerHost: the merge's text settings, no document of its own.
    TSDocument *document() const override { return nullptr; }
    std::optional<QVariantMap> scopeDefaults() const override;
    void setScopeDefaultsValue(const QString &, const QVariant &) override { }
    bool shouldHighlightSyntax() const override { return false; }
    bool didShowViewAnimations() const override { return false; }
    void updateDocumentSubtitle() override { }
    void postLocalDiffCompletedNotification() override { }
    void presentErrorSheet(const PLError &, std::function<void(int)> completion) override { completion(-1); }
    void endErrorSheet(int) override { }

    // TSLCommitHashViewDelegate
    int answeredHashViewMethods() const override;
    void hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view, const QStringList &hashes) override;
    void hashViewOpenLinkForCommit(TSLCommitHashView &view, const std::shared_ptr<TSLGitCommit> &commit) override;

signals:
    void layoutFitted();

protected:
    void loadView() override;

private:
    void popoverDidClose();
    void updateHeaders();
    // Drops the comparison shown: container, data controller and the two resources with their files.
    void releaseComparison();
    void layoutComplete();

    TSLMiniTextComparisonViewControllerDelegate *m_delegate = nullptr;
    QPointer<TSTextScopeViewController> m_textScopeViewController;
    int m_viewToUse = BlocksView;
    int m_comparisonType = 0;
    QString m_stringA;
    QString m_stringB;
    qint64 m_lineNumberOffsetA = 0;
    qint64 m_lineNumberOffsetB = 0;
    TSTextLayoutMarkerPairList m_representedABChanges;
    QPointer<TSDocument> m_parentDocument;
    QList<TSStagedURL> m_fileURLs;
    QUrl m_mergeURL;
    QList<TSLGitHistoryItem> m_historyItems;

    QPointer<QWidget> m_containerView;
    QVBoxLayout *m_containerLayout = nullptr;
    QPointer<QPushButton> m_openButton;
    QPointer<QLabel> m_leftHeaderImageView;
    QPointer<QLabel> m_leftHeaderLabel;
    QPointer<TSLCommitHashView> m_leftHeaderHashView;
    QPointer<QLabel> m_rightHeaderImageView;
    QPointer<QLabel> m_rightHeaderLabel;
    QPointer<TSLCommitHashView> m_rightHeaderHashView;

    std::unique_ptr<TSFileArrayController> m_fileArrayController;
    std::unique_ptr<TSTextScopeDataController> m_textScopeDataController;
    QPointer<TSTextABViewController> m_containerViewController;
    std::shared_ptr<TSDynamicFileResource> m_stringAResource;
    std::shared_ptr<TSDynamicFileResource> m_stringBResource;
    QPointer<TSLPopover> m_popover;
    QSizeF m_contentSize;
    QSizeF m_limits;
};
