#pragma once

#include "TSComparisonAccessoryPanel.h"
#include "TSLGitHistoryItem.h"
#include "TSViewController.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <optional>

class QFrame;
class QVariantAnimation;
class TSFileArrayController;
class TSLComparisonLayout;
class TSLGitMergeInformation;
class TSLHistoryItemViewController;
class TSLMergeColumnHeaderViewController;
class TSLShelfHeightAnimator;

// The shelf above a merge of a Git conflict: a 60-point band whose three
// columns stand over the comparison's panes (placed by the comparison's
// column layout and moved whenever the document's layout changes): the last
// change of the file on side A, the merge column header and the last change
// on side B. It follows the document's Git merge information (the side
// columns and the top line hide while there is none or its type is 0; the
// header keeps its texts then), hands the unresolved-conflict count to the
// header, tints itself for the light or dark appearance, and shows and
// hides by animating its height and opacity. Each side column is a history
// item header whose click shows the commit's details. Owned by the
// comparison view; main thread only.
class TSLMergeShelfViewController : public TSViewController, public TSComparisonAccessoryPanel
{
    Q_OBJECT

public:
    static constexpr int DesiredShelfHeight = 60;
    static int desiredShelfHeight() { return DesiredShelfHeight; }

    explicit TSLMergeShelfViewController(QObject *parent = nullptr);
    ~TSLMergeShelfViewController() override;

    bool isDark() const { return m_isDark; }
    // High-contrast appearances cannot be told apart on this platform: always false.
    bool highContrast() const { return m_highContrast; }
    double whiteValue() const { return m_whiteValue; }

    TSLMergeColumnHeaderViewController *mergeHeaderViewController();
    // The side columns, made on first use.
    TSLHistoryItemViewController *historyItemAViewController();
    TSLHistoryItemViewController *historyItemBViewController();
    QWidget *historyItemAView();
    QWidget *historyItemBView();
    // The items the side columns show: the last change on each side.
    const std::optional<TSLGitHistoryItem> &historyItemA() const { return m_historyItemA; }
    const std::optional<TSLGitHistoryItem> &historyItemB() const { return m_historyItemB; }

    TSFileArrayController *fileArrayController() const;
    void setFileArrayController(TSFileArrayController *controller);
    quint64 numberOfUnresolvedConflicts() const { return m_numberOfUnresolvedConflicts; }
    void setNumberOfUnresolvedConflicts(quint64 count) override;

    QWidget *containerView();
    QFrame *topLine();
    QFrame *bottomLine();
    TSLComparisonLayout *comparisonLayout() const;
    // The running show or hide; null between them.
    QVariantAnimation *runningAnimation() const;

    // Animated: the height runs to 60 or 0 points and the opacity to 1 or 0;
    // the handler hears true once the change is complete, false when a later
    // call retargeted it first (that call then decides). A shelf whose view
    // is not loaded reports true at once and changes nothing.
    void setHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler);
    void setPanelHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler) override;

    void updateComparisonLayout();
    void updateMergeInformation();
    void updateColors();

signals:
    void numberOfUnresolvedConflictsChanged();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mergeInformationDidChange();
    void didChangeAppearance();

    bool m_isDark = false;
    bool m_highContrast = false;
    double m_whiteValue = 0;
    quint64 m_numberOfUnresolvedConflicts = 0;
    QPointer<TSFileArrayController> m_fileArrayController;
    QPointer<TSLGitMergeInformation> m_observedMergeInformation;
    QPointer<TSLMergeColumnHeaderViewController> m_mergeHeaderViewController;
    std::optional<TSLGitHistoryItem> m_historyItemA;
    std::optional<TSLGitHistoryItem> m_historyItemB;
    QPointer<TSLHistoryItemViewController> m_historyItemAViewController;
    QPointer<TSLHistoryItemViewController> m_historyItemBViewController;
    QPointer<QWidget> m_containerView;
    QPointer<QFrame> m_topLine;
    QPointer<QFrame> m_bottomLine;
    QPointer<TSLComparisonLayout> m_comparisonLayout;
    QPointer<TSLShelfHeightAnimator> m_animator;
    QList<QMetaObject::Connection> m_fileConnections;
    QList<QMetaObject::Connection> m_informationConnections;
};
