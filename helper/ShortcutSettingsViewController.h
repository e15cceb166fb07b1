#pragma once

#include "SettingsPane.h"

#include <QHash>

class QKeySequenceEdit;
class KeyboardShortcuts;

// The Shortcuts pane: a recorder, 160 points wide, for each global shortcut
// whose action the helper offers.
class ShortcutSettingsViewController : public SettingsPane
{
    Q_OBJECT

public:
    static constexpr int RecorderWidth = 160;

    explicit ShortcutSettingsViewController(KeyboardShortcuts &shortcuts, QWidget *parent = nullptr);

    // The recorder of a shortcut name; none for a name without a row.
    QKeySequenceEdit *recorder(const QString &name) const { return m_recorders.value(name); }

private:
    QHash<QString, QKeySequenceEdit *> m_recorders;
};
