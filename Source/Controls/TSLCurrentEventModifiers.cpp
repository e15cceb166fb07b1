/*
 * Remembers the modifiers of the latest key press, shortcut override, mouse press or mouse release
 * by filtering events at the application object, before their receivers get them. Install first:
 * until then the query answers no modifier.
 */
#include "TSLCurrentEventModifiers.h"

#include <QCoreApplication>
#include <QInputEvent>
#include <QPointer>

namespace {

class CurrentEventModifiersTracker : public QObject
{
public:
    Qt::KeyboardModifiers modifiers;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // The cast holds because all four types are input events.
            modifiers = static_cast<QInputEvent *>(event)->modifiers();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<CurrentEventModifiersTracker> s_currentEventModifiersTracker;

} // namespace

void TSLInstallCurrentEventTracking()
{
    if (s_currentEventModifiersTracker || !QCoreApplication::instance())
        return;
    s_currentEventModifiersTracker = new CurrentEventModifiersTracker;
    // The application owns the tracker; the QPointer turns null with it, so a later application
    // can install again.
    s_currentEventModifiersTracker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(s_currentEventModifiersTracker);
}

Qt::KeyboardModifiers TSLCurrentEventModifiers()
{
    return s_currentEventModifiersTracker ? s_currentEventModifiersTracker->modifiers : Qt::NoModifier;
}
