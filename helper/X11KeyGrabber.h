#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <cstdint>

struct xcb_connection_t;
class QSocketNotifier;

// Global keys on an X11 display: a key grabbed on the root window reaches
// this program whichever window has the focus. Uses a connection of its
// own, read when the server has something to say. A key that another
// program has grabbed already stays inactive (with a warning). Main thread.
class X11KeyGrabber : public QObject
{
    Q_OBJECT

public:
    // None when no X display can be reached.
    static X11KeyGrabber *make(QObject *parent = nullptr);
    ~X11KeyGrabber() override;

    // Grabs the combination for the name in place of the name's earlier one;
    // an empty combination only releases. False when it cannot be grabbed.
    bool setKey(const QString &name, const QKeySequence &key);

    // The X keysym of a Qt key, 0 when there is none.
    static uint32_t keysymForQtKey(int key);

signals:
    void activated(const QString &name);

private:
    struct Grab
    {
        uint8_t keycode = 0;
        uint16_t modifiers = 0;
    };

    X11KeyGrabber(xcb_connection_t *connection, uint32_t root, QObject *parent);
    uint8_t keycodeForKeysym(uint32_t keysym) const;
    void release(const Grab &grab);
    void readEvents();

    xcb_connection_t *m_connection;
    uint32_t m_root;
    QSocketNotifier *m_notifier;
    QHash<QString, Grab> m_grabs;
};
