#pragma once

#include <QString>

#include <functional>

class QWidget;

// One pane of the settings window: its identifier, title, toolbar symbol and
// a maker that builds a new content view each time it is called. A value; main thread.
struct TSLSettingsPane
{
    QString identifier;
    QString title;
    // The symbol's name as the settings know it ("gearshape", "Document/text.compare", ...).
    QString symbolName;
    std::function<QWidget *()> makeContent;
};

// The pane identifiers other parts of the program open the window at.
inline const QString TSLSettingsPaneIdentifierImages = QStringLiteral("Images");
