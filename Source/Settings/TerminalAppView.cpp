/*
 * Fills a pop-up with the helper's terminal apps and stores the user's choice back in the helper.
 * Showing the row reads the list again and rebuilds the menu; a pick updates the local selection
 * and the helper, then queues another rebuild that moves the tick and the title.
 */
#include "TerminalAppView.h"

#include "AppPickerButton.h"
#include "TSLTerminalHelper.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

TerminalAppView::TerminalAppView(TSLTerminalHelper &helper, double width, QWidget *parent)
    : QWidget(parent)
    , m_helper(helper)
    , m_selectedTerminalAppID(helper.preferredAppID())
    , m_picker(new AppPickerButton(width, this))
    , m_emptyText(new QLabel(QStringLiteral("No terminal apps found"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->addWidget(m_picker);
    layout->addWidget(m_emptyText);
    layout->addStretch();
    m_picker->setToolTip(QStringLiteral("A terminal app can be used in various places to open files and folders."));
    // The app list is still empty here, so the row starts with the "No terminal apps found" text
    // until the first reload.
    rebuild();
}

void TerminalAppView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
}

void TerminalAppView::reload()
{
    m_supportedTerminalApps = m_helper.supportedApps();
    rebuild();
}

void TerminalAppView::rebuild()
{
    const bool empty = m_supportedTerminalApps.isEmpty();
    m_emptyText->setVisible(empty);
    m_picker->setVisible(!empty);
    QMenu *menu = m_picker->pickerMenu();
    menu->clear();
    // This title stays if the preferred app is not in the list.
    m_picker->setTitleText(QStringLiteral("Select Terminal App"));
    bool titled = false;
    for (const TSLHelperApp &app : m_supportedTerminalApps) {
        const bool selected = app.bundleID() == m_selectedTerminalAppID;
        // If two entries share the selected ID, the first one gives the title, though both are
        // ticked.
        if (selected && !titled) {
            m_picker->setTitleApp(app.icon(), app.name());
            titled = true;
        }
        QAction *item = menu->addAction(app.icon(), app.name());
        item->setCheckable(true);
        item->setChecked(selected);
        item->setToolTip(app.tooltip());
        item->setEnabled(app.state() == TSLHelperAppStateAvailable);
        const QString bundleID = app.bundleID();
        connect(item, &QAction::triggered, this, [this, bundleID](bool on) {
            // Clicking the ticked item unticks it, which is no new choice; the rebuild puts the
            // tick back. It is queued because menu->clear() would delete the action while it is
            // still emitting.
            if (on)
                pick(bundleID);
            else
                QMetaObject::invokeMethod(this, &TerminalAppView::rebuild, Qt::QueuedConnection);
        });
    }
}

void TerminalAppView::pick(const QString &bundleID)
{
    m_selectedTerminalAppID = bundleID;
    m_helper.setPreferredAppID(bundleID);
    // The menu is remade once the triggered item has finished with its signal.
    QMetaObject::invokeMethod(this, &TerminalAppView::rebuild, Qt::QueuedConnection);
}
