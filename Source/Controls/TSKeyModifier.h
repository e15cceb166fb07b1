#pragma once

#include <QtCore/qnamespace.h>

// The one table that turns the platform's modifier keys into this desktop's:
// Command is Ctrl, Option is Alt, Control is Meta. Header only; any thread.
enum class TSKeyModifier { Command, Option, Control, Shift };

inline Qt::KeyboardModifier TSQtModifier(TSKeyModifier modifier)
{
    switch (modifier) {
    case TSKeyModifier::Command:
        return Qt::ControlModifier;
    case TSKeyModifier::Option:
        return Qt::AltModifier;
    case TSKeyModifier::Control:
        return Qt::MetaModifier;
    case TSKeyModifier::Shift:
        return Qt::ShiftModifier;
    }
    return Qt::NoModifier;
}
