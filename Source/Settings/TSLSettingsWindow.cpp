#include "TSLSettingsWindow.h"

#include "TSLSymbolImage.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QStackedWidget>
#include <QToolBar>

TSLSettingsWindow::TSLSettingsWindow(const QList<TSLSettingsPane> &panes, QWidget *parent)
    : QMainWindow(parent),
      m_panes(panes),
      m_toolbar(new QToolBar(this)),
      m_stack(new QStackedWidget(this)),
      m_actions(new QActionGroup(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_toolbar->setObjectName(QStringLiteral("settingsToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    setCentralWidget(m_stack);

    for (const TSLSettingsPane &pane : m_panes) {
        QWidget *content = pane.makeContent ? pane.makeContent() : nullptr;
        if (!content)
            content = new QWidget;
        content->setObjectName(pane.identifier);
        m_stack->addWidget(content);
        QAction *action = m_toolbar->addAction(TSLSymbolImage::iconForSymbol(pane.symbolName), pane.title);
        action->setCheckable(true);
        action->setData(pane.identifier);
        action->setToolTip(pane.title);
        m_actions->addAction(action);
        connect(action, &QAction::triggered, this, [this, identifier = pane.identifier] { selectPane(identifier); });
    }
    m_toolbar->setVisible(m_panes.size() > 1);
    selectPane({});
}

QStringList TSLSettingsWindow::paneIdentifiers() const
{
    QStringList identifiers;
    for (const TSLSettingsPane &pane : m_panes)
        identifiers.append(pane.identifier);
    return identifiers;
}

QString TSLSettingsWindow::selectedPaneIdentifier() const
{
    const int index = m_stack->currentIndex();
    return index < 0 ? QString() : m_panes.at(index).identifier;
}

void TSLSettingsWindow::selectPane(const QString &identifier)
{
    if (m_panes.isEmpty())
        return;
    const qsizetype found = paneIdentifiers().indexOf(identifier);
    const int index = found < 0 ? 0 : int(found);
    m_stack->setCurrentIndex(index);
    m_actions->actions().at(index)->setChecked(true);
    setWindowTitle(m_panes.at(index).title);
}

QWidget *TSLSettingsWindow::contentOfPane(const QString &identifier) const
{
    const qsizetype index = paneIdentifiers().indexOf(identifier);
    return index < 0 ? nullptr : m_stack->widget(int(index));
}

void TSLSettingsWindow::closeEvent(QCloseEvent *event)
{
    emit windowWillClose();
    QMainWindow::closeEvent(event);
}
