#pragma once

#include "TSWindowStateChange.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QToolButton;
class TSDocument;
class TSFile;
class TSLComparisonLayout;
class TSLSinglePathViewController;
class TSPathBarViewController;

// The bar that shows where each side of a comparison lives: one column per
// side (A, B and, for a merge, the merged file) lined up with the panes of
// the comparison by the comparison layout, the swap button between A and B,
// and a divider line along the bottom. Its layout type (0 two files, 1 a
// moved changeset item, 2 a merge, 3 one changeset item) is fixed when it is
// made. Owned by its controller; main thread only.
class TSPathBarView : public QWidget, public TSWindowStateChange
{
    Q_OBJECT

public:
    static constexpr int PreferredHeight = 28;
    static constexpr int SwapButtonPointSize = 16;

    explicit TSPathBarView(int layoutType = 0, QWidget *parent = nullptr);
    ~TSPathBarView() override;

    int layoutType() const { return m_layoutType; }
    bool canSwap() const { return m_canSwap; }
    // Adds or removes the swap button.
    void setCanSwap(bool canSwap);
    bool isSwapVertical() const { return m_swapVertical; }
    void setSwapVertical(bool swapVertical);
    quint64 numberOfUnresolvedConflicts() const { return m_numberOfUnresolvedConflicts; }
    void setNumberOfUnresolvedConflicts(quint64 count);

    TSPathBarViewController *pathBarViewController() const;
    // Held weakly.
    void setPathBarViewController(TSPathBarViewController *controller);
    TSLSinglePathViewController *pathViewControllerA() const { return m_pathViewControllers[0]; }
    TSLSinglePathViewController *pathViewControllerB() const { return m_pathViewControllers[1]; }
    TSLSinglePathViewController *pathViewControllerM() const { return m_pathViewControllers[2]; }
    TSLComparisonLayout *comparisonLayout() const { return m_comparisonLayout; }
    QToolButton *swapButton() const { return m_swapButton; }
    QWidget *containerView() const { return m_containerView; }

    // Hands the files to the columns: a temporary copy that knows its path
    // in a repository shows that path from its start; every other column
    // starts at the given index.
    void setFileA(const std::shared_ptr<TSFile> &fileA, const std::shared_ptr<TSFile> &fileB,
                  const std::shared_ptr<TSFile> &mergeFile, qint64 divergentComponentIndex);
    // The image, tint and visibility of the swap button: shown only while both A and B have a file.
    void updateSwapButton();
    // Takes the layout style of the document the bar shows.
    void updateComparisonLayout();
    TSDocument *currentDocument() const;

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSwapButton();

    int m_layoutType = 0;
    bool m_canSwap = false;
    bool m_swapVertical = false;
    quint64 m_numberOfUnresolvedConflicts = 0;
    QPointer<TSPathBarViewController> m_pathBarViewController;
    TSLSinglePathViewController *m_pathViewControllers[3] = {};
    QWidget *m_containerView = nullptr;
    TSLComparisonLayout *m_comparisonLayout = nullptr;
    QToolButton *m_swapButton = nullptr;
    QFrame *m_bottomLine = nullptr;
};
