#pragma once

#include "QKViewController.h"

#include <QEasingCurve>
#include <QPointer>

class QLabel;
class QVariantAnimation;
class TSLGradientView;

// The banner above the welcome window's lists: the application's icon on a
// rounded shape, the title, a drop area, a radial colour gradient with noise
// and a soft shade at the top. Compact (the list has entries) shrinks the
// shape and the icon, animated while the window shows. Variant 0 is the
// recents page's gradient, 1 the repository list's. Owned by its page; main
// thread only.
class TSLWelcomeHeaderViewController : public QKViewController
{
    Q_OBJECT

public:
    static constexpr int RegularShapeWidth = 200;
    static constexpr int RegularIconWidth = 82;
    static constexpr int CompactShapeWidth = 168;
    static constexpr int CompactIconWidth = 62;
    static constexpr int TitlePointSize = 30;
    static constexpr qreal BackgroundNoisePercentage = 4;
    static constexpr qreal DarkTopNoisePercentage = 1;
    static constexpr qreal LightTopNoisePercentage = 3;
    // Alpha (of 255) of the white shape behind the logo.
    static constexpr int LightShapeAlpha = 90;
    static constexpr int DarkShapeAlpha = 36;
    static inline const QString TitleText = QStringLiteral("Tessellarium");
    static inline const QString DropText = QStringLiteral("Drop files or folders here to compare them");

    explicit TSLWelcomeHeaderViewController(QObject *parent = nullptr);

    // The soft shade at the top of the welcome pages with a banner or a gradient.
    static void configureTopGradientView(TSLGradientView &view, bool dark);
    // A welcome page's title: the label's font at the title's size and weight.
    static void applyPageTitleFont(QWidget &title);

    unsigned variant() const { return m_variant; }
    void setVariant(unsigned variant) { m_variant = variant; }
    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    const QEasingCurve &timingFunction() const { return m_timingFunction; }
    void setTimingFunction(const QEasingCurve &curve) { m_timingFunction = curve; }
    int animationDurationMilliseconds() const { return m_animationDuration; }
    void setAnimationDurationMilliseconds(int milliseconds) { m_animationDuration = milliseconds; }
    bool openFileEnabled() const { return true; }

    int shapeWidth() const { return m_shapeWidth; }
    int iconWidth() const { return m_iconWidth; }
    TSLGradientView *backgroundGradientView() const { return m_backgroundGradientView; }
    TSLGradientView *topGradientView() const { return m_topGradientView; }

    void updateBackgroundGradient();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adjustLayout();
    void applyWidths(int shapeWidth, int iconWidth);

    unsigned m_variant = 0;
    bool m_compact = false;
    QEasingCurve m_timingFunction{QEasingCurve::OutCubic};
    int m_animationDuration = 200;
    int m_shapeWidth = RegularShapeWidth;
    int m_iconWidth = RegularIconWidth;
    TSLGradientView *m_backgroundGradientView = nullptr;
    TSLGradientView *m_topGradientView = nullptr;
    QLabel *m_shape = nullptr;
    QLabel *m_icon = nullptr;
    QPointer<QVariantAnimation> m_animation;
};
