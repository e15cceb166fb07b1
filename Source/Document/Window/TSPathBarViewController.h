#pragma once

#include "TSComparisonPathBar.h"
#include "TSFileArrayController.h"
#include "TSViewController.h"
#include "TSWindowStateChange.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <limits>

class QAction;
class QVariantAnimation;
class TSChangesetItem;
class TSPathBarView;

// Runs the path bar of a comparison: follows the selected files of its file
// list (A, B and the merged file) and shows them with the index of the first
// path component in which they differ, swaps A and B, gives the columns of a
// changeset item their status badges, and shows and hides the bar. Made by
// the document view controllers, which own it; main thread only.
class TSPathBarViewController : public TSViewController, public TSComparisonPathBar, public TSWindowStateChange
{
    Q_OBJECT

public:
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    // The length of a show or hide.
    static constexpr int AnimationDurationMilliseconds = 250;

    // The caller owns it.
    static TSPathBarViewController *newViewControllerWithLayout(int layoutType);
    explicit TSPathBarViewController(int layoutType, QObject *parent = nullptr);
    ~TSPathBarViewController() override;

    TSPathBarView *pathBar() const;
    // 28 while shown, 0 while hidden.
    int heightConstant() const;

    TSFileArrayController *fileArrayController() const { return m_fileArrayController; }
    void setFileArrayController(TSFileArrayController *fileArrayController) override;

    void setCanSwap(bool canSwap) override;
    bool isSwapVertical() const { return m_swapVertical; }
    void setSwapVertical(bool swapVertical);
    quint64 numberOfUnresolvedConflicts() const { return m_numberOfUnresolvedConflicts; }
    void setNumberOfUnresolvedConflicts(quint64 count) override;

    // The index of the first path component in which the sides' display
    // URLs differ (the root "/" is component 0): of A and B, or the smallest
    // over the pairs of a merge; else, for a B that knows its path in a
    // repository, where that path starts; NotFound otherwise.
    static qint64 divergentComponentIndex(const QUrl &urlA, const QUrl &urlB, const QUrl &urlM, bool hasMergedResource,
                                          bool bIsTemporary, const QString &bRelativePath);

    // Shows or hides the bar; a change overtaken by another before it ends
    // reports false and leaves the bar to the newer one.
    void setHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler);
    void setPanelHidden(bool hidden, bool animated, std::function<void(bool finished)> completionHandler) override
    {
        setHidden(hidden, animated, std::move(completionHandler));
    }

    void configureForChangesetItem(const TSChangesetItem &item) override;

    Q_INVOKABLE bool validateMenuItem(QAction *item);
    Q_INVOKABLE void swapAB(QObject *sender);

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

private:
    void updateShownFiles();
    void setHeightConstant(int height);

    TSPathBarView *m_pathBar = nullptr;
    QPointer<TSFileArrayController> m_fileArrayController;
    QList<QMetaObject::Connection> m_fileArrayObservations;
    bool m_swapVertical = false;
    quint64 m_numberOfUnresolvedConflicts = 0;
    QPointer<QVariantAnimation> m_animation;
    std::function<void(bool)> m_animationCompletion;
};
