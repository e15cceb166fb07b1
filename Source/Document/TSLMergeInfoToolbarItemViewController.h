#pragma once

#include "QKViewController.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>

#include <optional>

class QLabel;
class TSLCounterView;
class TSLGradientView;

// The merge information badge in the centre of a merge window's toolbar:
// the number of unresolved conflicts on a yellow theme, or "Merge Resolved"
// on a green one, and "Comparing…" alone while the merge is still being
// made. Every change of the count after the first flashes the badge's
// background; its width follows the window's. Made by the merge
// document view controller for each toolbar item; main thread only.
class TSLMergeInfoToolbarItemViewController : public QKViewController
{
    Q_OBJECT

public:
    static inline const QString UnresolvedConflictText = QStringLiteral("Unresolved Conflict");
    static inline const QString UnresolvedConflictsText = QStringLiteral("Unresolved Conflicts");
    static inline const QString MergeResolvedText = QStringLiteral("Merge Resolved");
    static inline const QString ComparingText = QStringLiteral("Comparing…");
    static inline const QString ConflictedSymbolName = QStringLiteral("exclamationmark.triangle.fill");
    static inline const QString ResolvedSymbolName = QStringLiteral("checkmark.circle.fill");
    static inline const QString ConflictedDescription = QStringLiteral("Conflicted");
    static inline const QString ResolvedDescription = QStringLiteral("Resolved");
    static inline const char *BackgroundAnimationKey = "backgroundAnimation";
    // The drawn badge (no glass material here).
    static constexpr int Height = 30;
    static constexpr double CornerRadius = 6.0;
    static constexpr double BorderWidth = 1.0;
    static constexpr double WindowWidthFraction = 0.28;
    static constexpr double UnresolvedFlashDuration = 0.5;
    static constexpr double ResolvedFlashDuration = 1.0;

    explicit TSLMergeInfoToolbarItemViewController(QObject *parent = nullptr);
    ~TSLMergeInfoToolbarItemViewController() override;

    // The status text beside the count.
    static QString messageForNumberOfUnresolvedConflicts(quint64 count);
    // What the badge reads as a whole: "2 Unresolved Conflicts", "Merge
    // Resolved", "Comparing…" while the conflicts are not counted yet.
    static QString badgeTextForNumberOfUnresolvedConflicts(std::optional<quint64> count);
    static QString symbolNameForNumberOfUnresolvedConflicts(quint64 count);
    static QString symbolDescriptionForNumberOfUnresolvedConflicts(quint64 count);
    static double flashDurationForNumberOfUnresolvedConflicts(quint64 count);
    // 0 for a window that has no width yet (the badge keeps its width then).
    static int badgeWidthForWindowWidth(int windowContentWidth);
    static QColor tintColorForNumberOfUnresolvedConflicts(quint64 count);

    // None while the merge is still being made.
    std::optional<quint64> numberOfUnresolvedConflicts() const { return m_numberOfUnresolvedConflicts; }
    // A different count redraws the badge; the same count does nothing.
    void setNumberOfUnresolvedConflicts(std::optional<quint64> count);

    QWidget *containerView() const { return m_containerView; }
    QLabel *iconView() const { return m_iconView; }
    TSLCounterView *counterView() const { return m_counterView; }
    // Yellow to green, kept invisible.
    TSLGradientView *gradientView() const { return m_gradientView; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QString iconSymbolName() const { return m_iconSymbolName; }
    QString iconDescription() const { return m_iconDescription; }
    bool isDark() const { return m_isDark; }
    double whiteValue() const { return m_whiteValue; }
    bool highContrast() const { return m_highContrast; }
    bool isInitial() const { return m_initial; }
    // The flash running now; null when none.
    QVariantAnimation *backgroundAnimation() const { return m_backgroundAnimation; }

    void updateToolbarItem();
    void updateColors();
    // Follows the width of the window the badge is in.
    void windowFrameDidChange();
    void didChangeAppearance();

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewDidAppear();
    void viewWillDisappear();
    void flashBackground(const QColor &tint, double duration);

    QWidget *m_containerView = nullptr;
    QLabel *m_iconView = nullptr;
    TSLCounterView *m_counterView = nullptr;
    TSLGradientView *m_gradientView = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPointer<QWidget> m_observedWindow;
    QPointer<QVariantAnimation> m_backgroundAnimation;
    QString m_iconSymbolName;
    QString m_iconDescription;
    bool m_isDark = false;
    double m_whiteValue = 0.0;
    bool m_highContrast = false;
    bool m_initial = true;
    std::optional<quint64> m_numberOfUnresolvedConflicts = 0;
};
