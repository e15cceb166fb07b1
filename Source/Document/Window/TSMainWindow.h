#pragma once

#include "TSWindow.h"

#include <QColor>
#include <QPointer>
#include <QString>

class TSMainWindowDelegate;
class TSMainWindowTabGroup;

// The window of every document. Windows with the same tabbing identifier
// come to the front as tabs of one window (TSMainWindowTabGroup), each tab
// showing the window's tab accessory view. A window closes only once, the
// last of two tabs hears when the other closed, and the key window has a
// background of its own. Owned by its main window controller (or, while it
// is a tab, by its group). Main thread only.
class TSMainWindow : public TSWindow
{
    Q_OBJECT

public:
    // Registered default false: when set, frame changes take no time.
    static inline const QString TSMainWindowNoResizeAnimationsKey = QStringLiteral("TSMainWindowNoResizeAnimations");

    explicit TSMainWindow(QWidget *parent = nullptr);
    ~TSMainWindow() override;

    TSMainWindowDelegate *mainWindowDelegate() const;

    bool isClosing() const { return m_isClosing; }
    void setIsClosing(bool closing) { m_isClosing = closing; }

    QString tabbingIdentifier() const { return m_tabbingIdentifier; }
    void setTabbingIdentifier(const QString &identifier) { m_tabbingIdentifier = identifier; }

    // The group while the window is one of several tabs, else none.
    TSMainWindowTabGroup *tabGroup() const;
    // The windows of the window's tab group, in tab order; empty when it has none.
    QList<TSMainWindow *> tabbedWindows() const;

    QString subtitle() const { return m_subtitle; }
    // None shows the empty string.
    void setSubtitle(const QString &subtitle);

    // Seconds a frame change takes: 0 with "TSMainWindowNoResizeAnimations", else 0.2.
    double animationResizeTime(const QRect &newFrame) const;

    // Brings the window to the front and makes it active; a window whose
    // tabbing identifier another visible document window shares joins that
    // window as a tab. Its document becomes the most recently used one.
    void makeKeyAndOrderFront();

    // Active, and the selected tab when the window is one of several tabs.
    bool isKeyWindow() const override;
    // The key window's background is customWindowBackgroundColor(), every
    // other window's the palette's window colour, both from the application's palette.
    void updateWindowBackgroundColor();
    QColor backgroundColor() const { return m_backgroundColor; }

    // The view the window's tab shows beside its title while the window is
    // one of several tabs; the window keeps it (hidden) while it is not.
    QWidget *tabAccessoryView() const { return m_tabAccessoryView; }
    void setTabAccessoryView(QWidget *view);

signals:
    void subtitleChanged(const QString &subtitle);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TSMainWindowTabGroup;
    void setTabGroup(TSMainWindowTabGroup *group);
    TSMainWindow *visibleWindowToTabWith() const;

    QString m_tabbingIdentifier;
    QString m_subtitle;
    QPointer<TSMainWindowTabGroup> m_tabGroup;
    QPointer<QWidget> m_tabAccessoryView;
    QColor m_backgroundColor;
    bool m_isClosing = false;
};
