#include "TSLSettingsWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QIcon>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>

// The desktop icon theme's names for the settings' symbols, with a style icon
// for a desktop without a theme.
static QIcon iconForSymbol(const QString &symbolName)
{
    struct ThemeIcon
    {
        const char *themeName;
        QStyle::StandardPixmap fallback;
    };
    static const QHash<QString, ThemeIcon> icons = {
        {QStringLiteral("gearshape"), {"preferences-system", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("git.logo"), {"vcs-normal", QStyle::SP_DirLinkIcon}},
        {QStringLiteral("Document/text.compare"), {"text-x-generic", QStyle::SP_FileIcon}},
        {QStringLiteral("Document/image.compare"), {"image-x-generic", QStyle::SP_DesktopIcon}},
        {QStringLiteral("Document/folder.compare"), {"folder", QStyle::SP_DirIcon}},
        {QStringLiteral("internaldrive"), {"drive-harddisk", QStyle::SP_DriveHDIcon}},
        {QStringLiteral("hand.raised"), {"security-high", QStyle::SP_MessageBoxWarning}},
        {QStringLiteral("gearshape.2"), {"preferences-other", QStyle::SP_FileDialogListView}},
        {QStringLiteral("hammer"), {"applications-development", QStyle::SP_ComputerIcon}},
    };
    const auto found = icons.constFind(symbolName);
    if (found == icons.constEnd())
        return {};
    return QIcon::fromTheme(QString::fromLatin1(found->themeName),
                            QApplication::style()->standardIcon(found->fallback));
}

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
        QAction *action = m_toolbar->addAction(iconForSymbol(pane.symbolName), pane.title);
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
