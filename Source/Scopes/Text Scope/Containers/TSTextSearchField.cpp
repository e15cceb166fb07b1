/*
 * Sorts the keys pressed in the search field into bar commands, keys left to the main menu and
 * plain editing. A key passes twice: event() decides on the ShortcutOverride whether the field or
 * a menu shortcut gets it, then keyPressEvent() acts on a key the field kept. Both ask
 * TSTextSearchFieldCommandForKey(), so a key claimed in the first step emits its command in the
 * second.
 */
#include "TSTextSearchField.h"

#include "TSKeyModifier.h"
#include "TSTextSearchSummaries.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

// The main menu's find commands: the field lets them through to the menu.
bool searchFieldLeavesToMenu(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers command = TSQtModifier(TSKeyModifier::Command);
    const Qt::KeyboardModifiers shift = TSQtModifier(TSKeyModifier::Shift);
    // Masking drops flags such as the keypad one, which would break the exact comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (command | shift | Qt::AltModifier | Qt::MetaModifier);
    switch (event->key()) {
    case Qt::Key_F:
    case Qt::Key_E:
    case Qt::Key_L:
        return modifiers == command;
    case Qt::Key_G:
        return modifiers == command || modifiers == (command | shift);
    default:
        return false;
    }
}

} // namespace

TSTextSearchField::TSTextSearchField(QWidget *parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
    setPlaceholderText(tr("Search"));
}

bool TSTextSearchField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!TSTextSearchFieldCommandForKey(keyEvent->key(), keyEvent->modifiers()).isEmpty()) {
            // Ours, before any menu shortcut.
            event->accept();
            return true;
        }
        if (searchFieldLeavesToMenu(keyEvent)) {
            // Ignored yet handled: the shortcut system gets the key, and QLineEdit cannot claim it
            // for editing.
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TSTextSearchField::keyPressEvent(QKeyEvent *event)
{
    const QByteArray command = TSTextSearchFieldCommandForKey(event->key(), event->modifiers());
    if (!command.isEmpty()) {
        emit commandRequested(command);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit fieldActionRequested();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
