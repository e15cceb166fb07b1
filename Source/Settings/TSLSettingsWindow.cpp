#include "TSLSettingsWindow.h"

#include "TSLSymbolImage.h"
#include "TSWindowScreenFitting.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

// The room either side of a pane: its labels and controls keep clear of the
// window's edges.
static constexpr int kPaneSideMargin = 20;

// The pane's content in a scroller that shows it whole when the window has
// room for it and lets it scroll when the screen is too small; a pane
// narrower than the window stands in its middle.
static QScrollArea *paneScroller(QWidget *content)
{
    auto *scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(content);
    return scroller;
}

TSLSettingsWindow::TSLSettingsWindow(const QList<TSLSettingsPane> &panes, QWidget *parent)
    : QMainWindow(parent)
    , m_panes(panes)
    , m_toolbar(new QToolBar(this))
    , m_stack(new QStackedWidget(this))
    , m_actions(new QActionGroup(this))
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
        content->installEventFilter(this);
        m_stack->addWidget(paneScroller(content));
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
    fitToSelectedPane();
}

QWidget *TSLSettingsWindow::contentOfPane(const QString &identifier) const
{
    const qsizetype index = paneIdentifiers().indexOf(identifier);
    return index < 0 ? nullptr : static_cast<QScrollArea *>(m_stack->widget(int(index)))->widget();
}

bool TSLSettingsWindow::event(QEvent *event)
{
    // The window manager's frame is known once the window shows.
    if (event->type() == QEvent::Show)
        scheduleFitToSelectedPane();
    return QMainWindow::event(event);
}

bool TSLSettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched == contentOfPane(selectedPaneIdentifier()))
        scheduleFitToSelectedPane();
    return QMainWindow::eventFilter(watched, event);
}

void TSLSettingsWindow::scheduleFitToSelectedPane()
{
    if (m_fitScheduled)
        return;
    m_fitScheduled = true;
    // Once the pane's layout has settled (its labels follow their contents' baselines).
    QTimer::singleShot(0, this, [this] {
        m_fitScheduled = false;
        fitToSelectedPane();
    });
}

void TSLSettingsWindow::fitToSelectedPane()
{
    QWidget *content = contentOfPane(selectedPaneIdentifier());
    if (!content)
        return;
    auto *scroller = static_cast<QScrollArea *>(m_stack->currentWidget());
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
    const int toolbarHeight = m_toolbar->isHidden() ? 0 : m_toolbar->sizeHint().height();
    int height = toolbarHeight + wanted.height();
    // As wide as every pane's item in the toolbar: an item left over would
    // go to an overflow row that opens over the pane.
    int width = std::max({wanted.width() + 2 * kPaneSideMargin, content->minimumWidth(),
                          m_toolbar->isHidden() ? 0 : m_toolbar->sizeHint().width()});
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry().marginsRemoved(TSWindowScreenFitting::expectedFrameMargins(this));
        if (height > room.height()) {
            height = room.height();
            width += scroller->verticalScrollBar()->sizeHint().width();
        }
    }
    resize(std::max(width, minimumSizeHint().width()), height);
    // A window grown past an edge of the screen moves back into it.
    if (isVisible())
        TSWindowScreenFitting::fitOnScreen(this);
}

void TSLSettingsWindow::closeEvent(QCloseEvent *event)
{
    emit windowWillClose();
    QMainWindow::closeEvent(event);
}
