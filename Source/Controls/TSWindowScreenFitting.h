#pragma once

#include <QHash>
#include <QMargins>
#include <QObject>

class QWidget;

// Keeps every window and alert of the application wholly on the screen it
// shows on when it first appears: a window larger than the screen's available
// area shrinks to it (its contents scroll), and one that runs past an edge
// moves inside, once the window manager has placed it where the program
// did not. The window manager's frame counts; until the manager has told
// a new window its frame, the frame of another managed window stands in, and
// the window is checked once more when its own frame is known. Where the user
// moves a window afterwards is left alone. Main thread.
class TSWindowScreenFitting : public QObject
{
    Q_OBJECT

public:
    // Watches the application's windows from now on.
    static void install();

    // The window moved and shrunk as needed so that its frame lies within the
    // available geometry of its screen.
    static void fitOnScreen(QWidget *window);
    // The window shrunk as needed so that its frame fits the available
    // geometry of its screen, wherever it stands.
    static void fitSizeOnScreen(QWidget *window);
    // The window's frame centred in the available geometry of its screen.
    static void centerOnScreen(QWidget *window);
    // The frame the window manager draws around the window: its own once
    // known, else that of another window it manages.
    static QMargins expectedFrameMargins(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    // Moved and shrunk when the program placed it, else only shrunk.
    static void fitAsPlaced(QWidget *window);
    void stopAwaitingFrame(QObject *window);

    // Shown windows whose frame the window manager has not given yet, with
    // the connection that forgets each when it is deleted.
    QHash<QObject *, QMetaObject::Connection> m_awaitingFrame;
};
