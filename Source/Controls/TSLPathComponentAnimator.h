#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QVariantAnimation;
class TSLPathComponentView;

// The width of one path-bar component while the pointer hovers over the
// bar: pinned at its width before the hover, or growing to and shrinking
// from its full width in 0.2 s. The bar's layout gives a pinned component
// exactly its pinned width. Main thread only.
class TSLPathComponentAnimator : public QObject
{
    Q_OBJECT

public:
    enum State : quint8 { None = 0, FixedPosition, StartExpanding, Expanding, StartCollapsing, Collapsing };

    explicit TSLPathComponentAnimator(TSLPathComponentView *component, QObject *parent = nullptr);

    // "TSLPathComponentAnimator." followed by the state's name (".None", ".Expanding", …); unknown states are ".None".
    static QString animationConstraintIdentifierForState(quint8 state);

    TSLPathComponentView *component() const { return m_component; }
    quint8 state() const { return m_state; }
    void setState(quint8 state);
    bool isExpanding() const { return m_state == StartExpanding || m_state == Expanding; }
    bool isCollapsing() const { return m_state == StartCollapsing || m_state == Collapsing; }
    QString identifier() const { return animationConstraintIdentifierForState(m_state); }

    double widthBeforeAnimation() const { return m_widthBeforeAnimation; }
    void setWidthBeforeAnimation(double width) { m_widthBeforeAnimation = width; }
    double expandedWidth() const { return m_expandedWidth; }
    void setExpandedWidth(double width) { m_expandedWidth = width; }
    // The width the layout must give the component; none in state None.
    std::optional<double> pinnedWidth() const { return m_pinnedWidth; }

signals:
    // The pinned width changed: the bar lays itself out again.
    void widthChanged();

private:
    void animateTo(double width);

    TSLPathComponentView *m_component;
    quint8 m_state = None;
    double m_widthBeforeAnimation = 0;
    double m_expandedWidth = 0;
    std::optional<double> m_pinnedWidth;
    QVariantAnimation *m_animation;
};
