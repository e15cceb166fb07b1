/*
 * Turns the panel's key combinations into commandRequested and leaves other keys to QLineEdit.
 * Both handlers ask TSLJumpToLineFieldCommandForKey, so the keys claimed are the keys acted on.
 */
#include "TSLJumpToLineTextField.h"

#include "TSLJumpToLine.h"

#include <QKeyEvent>

TSLJumpToLineTextField::TSLJumpToLineTextField(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

bool TSLJumpToLineTextField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!TSLJumpToLineFieldCommandForKey(keyEvent->key(), keyEvent->modifiers()).isEmpty()) {
            // Accepting the override makes Qt send the key as a key press to this field instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TSLJumpToLineTextField::keyPressEvent(QKeyEvent *event)
{
    const QByteArray command = TSLJumpToLineFieldCommandForKey(event->key(), event->modifiers());
    if (command.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    emit commandRequested(command);
    event->accept();
}
