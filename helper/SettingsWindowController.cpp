/*
 * Builds the settings window from a list of panes and switches between them. The pane list, the
 * stack and the action group are filled in the same order, so one index finds a pane, its page and
 * its toolbar item. A toolbar click and the initial choice both go through selectPane, which keeps
 * page, checked item and window title in step.
 */
#include "SettingsWindowController.h"

#include "AboutSettingsViewController.h"
#include "GeneralSettingsViewController.h"
#include "KeyboardShortcuts.h"
#include "ShortcutSettingsViewController.h"
#include "TSCLIProxyProtocol.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

SettingsWindowController::SettingsWindowController(PLUserDefaults &defaults, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_toolbar(new QToolBar(this))
    , m_paneItems(new QActionGroup(this))
    , m_panes(new QStackedWidget(this))
{
    // This order is the order of the toolbar items, and the first pane is the one shown at the
    // start.
    m_settings = {new GeneralSettingsViewController(defaults, this),
                  new ShortcutSettingsViewController(KeyboardShortcuts::shared(), this),
                  new AboutSettingsViewController(QStringLiteral(TS_LANTERN_SHORT_VERSION),
                                                  QString::number(TSCLIProxyProtocol::TSDiffBundleVersion), this)};
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_toolbar->setVisible(m_settings.size() > 1);
    for (SettingsPane *pane : std::as_const(m_settings)) {
        m_panes->addWidget(pane);
        QAction *item = m_toolbar->addAction(pane->toolbarItemIcon(), pane->paneTitle());
        item->setCheckable(true);
        item->setData(pane->paneIdentifier());
        // The group is exclusive by default, so checking one item unchecks the others.
        m_paneItems->addAction(item);
        // Connected to triggered, which setChecked does not emit, so selectPane cannot call itself
        // through the item.
        connect(item, &QAction::triggered, this,
                [this, identifier = pane->paneIdentifier()] { selectPane(identifier); });
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_panes);
    resize(480, 320);
    // Has to follow the loop, since it needs the pages and items added there.
    selectPane(m_settings.constFirst()->paneIdentifier());
}

SettingsPane *SettingsWindowController::selectedPane() const
{
    // The cast holds because only panes from m_settings are added to the stack.
    return static_cast<SettingsPane *>(m_panes->currentWidget());
}

// An identifier that no pane has leaves the current selection and title as they are.
void SettingsWindowController::selectPane(const QString &paneIdentifier)
{
    for (qsizetype index = 0; index < m_settings.size(); ++index) {
        if (m_settings[index]->paneIdentifier() != paneIdentifier)
            continue;
        m_panes->setCurrentIndex(int(index));
        // A click has already checked its item, but a call from code has not.
        m_paneItems->actions().at(index)->setChecked(true);
        setWindowTitle(m_settings[index]->paneTitle());
    }
}

void SettingsWindowController::showWindow()
{
    // show alone does not bring forward a window that is already visible behind others.
    show();
    raise();
    activateWindow();
}

void SettingsWindowController::keyPressEvent(QKeyEvent *event)
{
    // Shift or Alt make another key of it, as they change the typed character.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool controlAlone = (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
    if (controlAlone && event->key() == Qt::Key_W) {
        // Hiding keeps the window and its chosen pane for the next showWindow.
        hide();
        return;
    }
    if (controlAlone && event->key() == Qt::Key_Q) {
        QCoreApplication::quit();
        return;
    }
    QWidget::keyPressEvent(event);
}
