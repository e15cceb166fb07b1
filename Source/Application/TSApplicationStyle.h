#pragma once

#include <QProxyStyle>

// The application's style: a style from QStyleFactory, unchanged but for its
// standard icons, the room around push buttons' titles, and chosen toggles
// and the edges of check boxes, drawn to read in either appearance. The base
// styles read standard icons from image files of their own,
// and reading them asks every image format plug-in whether it knows the
// file: each plug-in and its libraries would load while the first toolbar
// is made, before a window shows. So the toolbar's overflow arrows are drawn
// here, and the other standard icons are asked of the base style only when
// first drawn. Main thread only.
class TSApplicationStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The style named styleName (a QStyleFactory key; the application's
    // current style when it names none), under this proxy.
    explicit TSApplicationStyle(const QString &styleName);

    // Makes the named style the application's, under a new proxy.
    static void install(const QString &styleName);
    // The factory name of the application's style: the one under the proxy.
    static QString currentStyleName();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

    // The room a push button leaves either side of its title: the base
    // styles leave as little as three pixels, and a long title then fills
    // its button from edge to edge.
    static constexpr int PushButtonTitlePadding = 12;
};
