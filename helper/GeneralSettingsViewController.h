#pragma once

#include "SettingsPane.h"

class PLUserDefaults;
class QCheckBox;

// The General pane: whether the tray icon is shown ("ShowStatusItem") and
// whether a click on it toggles the drop panel ("StatusItemClickBehavior"
// 1, else 0). Writes the defaults at once; the helper follows them.
class GeneralSettingsViewController : public SettingsPane
{
    Q_OBJECT

public:
    explicit GeneralSettingsViewController(PLUserDefaults &defaults, QWidget *parent = nullptr);

    QCheckBox *showStatusItemCheckBox() const { return m_showStatusItem; }
    QCheckBox *clickTogglesPanelCheckBox() const { return m_clickTogglesPanel; }

private:
    void updateFromDefaults();

    PLUserDefaults &m_defaults;
    QCheckBox *m_showStatusItem;
    QCheckBox *m_clickTogglesPanel;
};
