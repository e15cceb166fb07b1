/*
 * Shows two user defaults as check boxes and keeps both sides in step. A toggle by the user is
 * written to the defaults at once, and a change reported by the defaults is read back into the
 * boxes. The reading blocks the boxes' signals, so the two directions don't feed each other.
 */
#include "GeneralSettingsViewController.h"

#include "LanternUserDefaults.h"
#include "PLUserDefaults.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

GeneralSettingsViewController::GeneralSettingsViewController(PLUserDefaults &defaults, QWidget *parent)
    : SettingsPane(QStringLiteral("general"), QStringLiteral("General"),
                   QIcon::fromTheme(QStringLiteral("preferences-system"),
                                    QIcon::fromTheme(QStringLiteral("preferences-system-symbolic"))),
                   parent)
    , m_defaults(defaults)
    , m_showStatusItem(new QCheckBox(QStringLiteral("Show Tessellarium Lantern in the system tray"), this))
    , m_clickTogglesPanel(new QCheckBox(QStringLiteral("A click on the icon shows or hides the drop panel"), this))
{
    auto *explanation
        = new QLabel(QStringLiteral("Without the icon, the helper shows its drop panel. Ctrl+click on the "
                                    "icon or a right click opens the menu."),
                     this);
    explanation->setWordWrap(true);
    // A secondary text, not a disabled one: the disabled grey fades to
    // under 2:1 on the light background.
    explanation->setForegroundRole(QPalette::PlaceholderText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_showStatusItem);
    layout->addWidget(m_clickTogglesPanel);
    layout->addWidget(explanation);
    layout->addStretch();
    updateFromDefaults();
    connect(m_showStatusItem, &QCheckBox::toggled, this,
            [this](bool on) { m_defaults.setObject(on, LanternUserDefaults::ShowStatusItemKey); });
    // Stored as a number, unlike the boolean above: checked gives 1, cleared gives 0.
    connect(m_clickTogglesPanel, &QCheckBox::toggled, this,
            [this](bool on) { m_defaults.setObject(on ? 1 : 0, LanternUserDefaults::StatusItemClickBehaviorKey); });
    // The signal's key is dropped: a change of any default reads both boxes again, which costs
    // little and alters nothing when their values stayed.
    connect(&m_defaults, &PLUserDefaults::valueChanged, this, &GeneralSettingsViewController::updateFromDefaults);
}

void GeneralSettingsViewController::updateFromDefaults()
{
    // Without the blockers, setChecked would emit toggled for a changed value, and the
    // constructor's lambdas would write it back to the defaults it was just read from. They
    // release the signals when the method returns.
    const QSignalBlocker showBlocker(m_showStatusItem);
    const QSignalBlocker clickBlocker(m_clickTogglesPanel);
    m_showStatusItem->setChecked(LanternUserDefaults::showStatusItem(m_defaults));
    m_clickTogglesPanel->setChecked(LanternUserDefaults::statusItemClickTogglesPanel(m_defaults));
}
