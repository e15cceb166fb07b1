#pragma once

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "TSLPathTitle.h"

class QAction;
class QPainter;
class QTimer;
class QVariantAnimation;

// Whether the URL is the root of a mounted volume: "/" or a mount point.
bool TSLURLIsVolume(const QUrl &url);

// One component of a path bar: an icon, a title truncated at its tail when
// room runs short, and a chevron that a hover turns into a pop-up mark. A
// press on the title, and a right-button press anywhere on the component,
// sends clicked() at once; a left press on the icon sends it
// 0.3 s later, highlighted, unless a drag of 3 pixels or more begins first,
// which drags the component's file URL out of the bar. A component without a
// file URL (a folder of a relative path) has no icon and ignores presses.
// Main thread only.
class TSLPathComponentView : public QWidget
{
    Q_OBJECT

public:
    // A title-only component; not the last one of its path.
    explicit TSLPathComponentView(const QString &title, QWidget *parent = nullptr);
    // The given title for the file URL; the last component.
    TSLPathComponentView(const TSLPathTitle &title, const QUrl &fileURL, QWidget *parent = nullptr);
    // The title from the URL: a volume's name, else the last path component.
    TSLPathComponentView(const QUrl &fileURL, bool lastComponent, QWidget *parent = nullptr);

    // The default icon: a drive for a volume, a folder for a URL ending in "/", else the file's own icon.
    static QIcon iconForFileURL(const QUrl &url);
    // A volume's label, else its mount point's name, "/" for the root without a label.
    static QString titleForFileURL(const QUrl &url);

    QUrl fileURL() const { return m_fileURL; }
    QString title() const { return m_title.string(); }
    const TSLPathTitle &styledTitle() const { return m_title; }
    bool isLastComponent() const { return m_isLastComponent; }
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    bool hasIcon() const { return m_hasIcon; }
    bool chevronShown() const { return !m_isLastComponent; }

    bool hover() const { return m_hover; }
    void setHover(bool hover, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // How strongly the title keeps its width: the lowest give way first.
    int compressionResistance() const { return m_compressionResistance; }
    void setCompressionResistance(int priority) { m_compressionResistance = priority; }

    // An entry that stands for the component in menus: its title and icon, no action.
    QAction *overflowMenuItem(QObject *parent) const;

    // The whole title's width, and the least a component shrinks to.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The rectangle of the icon in the component, empty without one.
    QRect iconRect() const;

signals:
    void clicked(TSLPathComponentView *component);
    // A drag of the file URL began (for tests and owners that follow drags).
    void dragStarted(TSLPathComponentView *component);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setUp();
    void sendDelayedAction();
    int chevronWidth() const;
    void drawTitle(QPainter &painter, const QRect &titleRect, const QColor &textColor) const;
    QFont titleFont() const;

    QUrl m_fileURL;
    TSLPathTitle m_title;
    QIcon m_icon;
    bool m_hasIcon = false;
    bool m_isLastComponent = false;
    bool m_hover = false;
    bool m_highlighted = false;
    int m_compressionResistance = 250;
    // 0 shows the chevron, 1 the hover mark; animated between on hover.
    double m_hoverProgress = 0;
    QVariantAnimation *m_hoverAnimation = nullptr;
    QTimer *m_delayedAction = nullptr;
    bool m_pressedOnIcon = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
