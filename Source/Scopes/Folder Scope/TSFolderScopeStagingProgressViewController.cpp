/*
 * Builds the progress panel and passes new values on to its widgets. The widgets are made in
 * loadView(), so the accessors and setters call view() before they touch one. The text and icon
 * setters keep the last value and return early when it comes again, which spares the labels
 * needless updates during a long copy. Escape only emits cancelRequested(); the panel neither
 * stops the copy nor closes itself.
 */
#include "TSFolderScopeStagingProgressViewController.h"

#include "TSFolderScopeStagingProgressIndicator.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {
constexpr int StagingProgressIconSize = 32;
constexpr int StagingProgressPanelWidth = 420;
constexpr int StagingProgressBarHeight = 18;
}

TSFolderScopeStagingProgressViewController::TSFolderScopeStagingProgressViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSFolderScopeStagingProgressViewController::~TSFolderScopeStagingProgressViewController() = default;

void TSFolderScopeStagingProgressViewController::loadView()
{
    // A panel of its own size in the middle of whatever it covers. Only the
    // panel is filled: the comparison stays in sight around it (the
    // container still takes the clicks meant for it).
    auto *container = new QWidget;
    auto *outer = new QGridLayout(container);
    auto *panel = new QFrame(container);
    panel->setAutoFillBackground(true);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(StagingProgressPanelWidth);
    outer->addWidget(panel, 0, 0, Qt::AlignCenter);
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_fileIconImageView = new QLabel(panel);
    m_fileIconImageView->setFixedSize(StagingProgressIconSize, StagingProgressIconSize);
    m_fileNameTextField = new QLabel(panel);
    // Plain text keeps a name such as "<b>a</b>" as written; a QLabel would otherwise detect it as
    // rich text and hide the tags.
    m_fileNameTextField->setTextFormat(Qt::PlainText);
    m_actionTextField = new QLabel(panel);
    m_actionTextField->setTextFormat(Qt::PlainText);
    m_progressIndicator = new TSFolderScopeStagingProgressIndicator(panel);
    // The same range that setProgressValue() clamps to; change both together.
    m_progressIndicator->setMinValue(0);
    m_progressIndicator->setMaxValue(100);
    m_progressIndicator->setFixedHeight(StagingProgressBarHeight);
    layout->addWidget(m_actionTextField, 0, 0, 1, 2);
    layout->addWidget(m_fileIconImageView, 1, 0);
    layout->addWidget(m_fileNameTextField, 1, 1);
    layout->addWidget(m_progressIndicator, 2, 0, 1, 2);
    // The name's column takes all spare width, so the icon's column stays narrow.
    layout->setColumnStretch(1, 1);
    // The panel covers the comparison and holds the focus; Escape stops the copy wherever the focus went.
    auto *escape = new QAction(container);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &TSFolderScopeStagingProgressViewController::cancelRequested);
    // A QAction's shortcut works only once the action belongs to a widget, so creating it with a
    // parent is not enough.
    container->addAction(escape);
    setView(container);
}

TSFolderScopeStagingProgressIndicator *TSFolderScopeStagingProgressViewController::progressIndicator()
{
    // The pointer is null until loadView() has run, so the view is asked for first.
    view();
    return m_progressIndicator;
}

QLabel *TSFolderScopeStagingProgressViewController::actionTextField()
{
    view();
    return m_actionTextField;
}

QLabel *TSFolderScopeStagingProgressViewController::fileNameTextField()
{
    view();
    return m_fileNameTextField;
}

double TSFolderScopeStagingProgressViewController::progressValue()
{
    return progressIndicator()->doubleValue();
}

void TSFolderScopeStagingProgressViewController::setProgressValue(double value)
{
    // The indicator does not clamp: 130 would draw the fill past the outline, so it becomes 100
    // here.
    progressIndicator()->setDoubleValue(std::clamp(value, 0.0, 100.0));
}

void TSFolderScopeStagingProgressViewController::setFileNameString(const QString &fileName)
{
    // A missing text shows as an empty one (the labels start empty).
    if (fileName == m_fileNameString)
        return;
    m_fileNameString = fileName;
    fileNameTextField()->setText(m_fileNameString);
}

void TSFolderScopeStagingProgressViewController::setActionString(const QString &action)
{
    if (action == m_actionString)
        return;
    m_actionString = action;
    actionTextField()->setText(m_actionString);
}

void TSFolderScopeStagingProgressViewController::setFileIconImage(const QIcon &icon)
{
    // QIcon has no equality operator, so the cache keys are compared. Two null icons match; the
    // same picture loaded twice does not, and is simply set again.
    if (icon.cacheKey() == m_fileIconImage.cacheKey())
        return;
    m_fileIconImage = icon;
    view();
    // A null icon clears the label, so the previous file's icon does not linger.
    m_fileIconImageView->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(StagingProgressIconSize));
}
