/*
 * Builds the filters window on its first showing and ties the sidebar, editor, sample and toolbar
 * together. Commands to duplicate or remove go through the shared filter manager, and the sidebar
 * is then given the new data. The selected filter is not stored here but read from the editor,
 * while the selection centre's signal makes the toolbar check its actions again. The window's
 * geometry travels through the user defaults: written while the window is visible, read back in
 * the constructor.
 */
#include "TSLTextFiltersWindowController.h"

#include "PLUserDefaults.h"
#include "QKAppearance.h"
#include "TSLSymbolImage.h"
#include "TSLTextFilterEditorViewController.h"
#include "TSLTextFilterSampleViewController.h"
#include "TSLTextFiltersSidebarViewController.h"
#include "TSTextFilterManager.h"
#include "TSThemeColors.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

namespace {

// Keeps its frame under the window's name whenever it moves or is resized.
class TSLTextFiltersWindow : public QMainWindow
{
public:
    using QMainWindow::QMainWindow;

protected:
    void moveEvent(QMoveEvent *event) override
    {
        QMainWindow::moveEvent(event);
        saveFrame();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QMainWindow::resizeEvent(event);
        saveFrame();
    }

private:
    // Moves and resizes of a hidden window are not stored, so the constructor's own placement
    // before the first show() leaves the saved frame alone. The geometry is binary data, hence the
    // Base64 text, which the constructor decodes again.
    void saveFrame()
    {
        if (isVisible())
            PLUserDefaults::standardUserDefaults().setObject(QString::fromLatin1(saveGeometry().toBase64()),
                                                             TSLTextFiltersWindowController::FrameDefaultsKey);
    }
};

TSLTextFiltersWindowController *sharedTextFiltersWindowController = nullptr;

} // namespace

TSLTextFiltersWindowController *TSLTextFiltersWindowController::sharedController()
{
    return sharedTextFiltersWindowController;
}

TSLTextFiltersWindowController *TSLTextFiltersWindowController::showTextFiltersWindow()
{
    if (!sharedTextFiltersWindowController)
        sharedTextFiltersWindowController = new TSLTextFiltersWindowController;
    QMainWindow *window = sharedTextFiltersWindowController->window();
    // The constructor only connects to appearance changes and sets no colour itself, so this call
    // gives the window its first background.
    sharedTextFiltersWindowController->updateWindowBackgroundColor();
    window->show();
    // show() does nothing for a window that is already visible; raise() and activateWindow() bring
    // one from behind the others.
    window->raise();
    window->activateWindow();
    return sharedTextFiltersWindowController;
}

TSLTextFiltersWindowController::TSLTextFiltersWindowController()
{
    m_window = new TSLTextFiltersWindow;
    // Qt replaces "[*]" with the mark for unsaved changes while the window is flagged as modified,
    // and hides it otherwise.
    m_window->setWindowTitle(tr("Text Filters") + QStringLiteral("[*]"));
    m_window->setObjectName(FrameAutosaveName);

    // The controllers are children of this object and are deleted with it. The editor gets its
    // sample controller before updateData() below fills the list.
    m_sidebarController = new TSLTextFiltersSidebarViewController(this);
    m_editorController = new TSLTextFilterEditorViewController(this);
    m_sampleController = new TSLTextFilterSampleViewController(this);
    m_editorController->setSampleViewController(m_sampleController);

    auto *detail = new QSplitter(Qt::Vertical);
    detail->addWidget(m_editorController->view());
    detail->addWidget(m_sampleController->view());
    detail->setChildrenCollapsible(false);
    detail->setStretchFactor(1, 1);
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_sidebarController->view());
    split->addWidget(detail);
    // Neither side can be collapsed.
    split->setChildrenCollapsible(false);
    m_sidebarController->view()->setMinimumWidth(MinimumSidebarWidth);
    split->setStretchFactor(1, 1);
    m_window->setCentralWidget(split);

    QToolBar *toolbar = m_window->addToolBar(tr("Text Filters"));
    toolbar->setMovable(false);
    m_addItem = toolbar->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("plus.square.on.square")),
                                   tr("Duplicate to New User Filter"));
    m_removeItem = toolbar->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("trash")), tr("Remove Filter"));
    // The lambdas drop the checked flag of triggered() and pass no filter, so add() copies the
    // selected filter and remove() asks first.
    connect(m_addItem, &QAction::triggered, this, [this] { add(); });
    connect(m_removeItem, &QAction::triggered, this, [this] { remove(); });
    connect(m_sidebarController, &TSLTextFiltersSidebarViewController::duplicateRequested, this,
            [this](const TSTextFilterPtr &filter) { add(filter); });
    // This goes past remove() and its alert; removeFilterAndUpdate() itself still turns built-in
    // filters away.
    connect(m_sidebarController, &TSLTextFiltersSidebarViewController::removeRequested, this,
            &TSLTextFiltersWindowController::removeFilterAndUpdate);
    connect(&TSLTextFiltersWindowSelection::defaultCenter(), &TSLTextFiltersWindowSelection::selectionDidChange, this,
            [this] { validateToolbar(); });
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
            &TSLTextFiltersWindowController::updateWindowBackgroundColor);

    // The editor and the sample take the filter selected once the list is made.
    m_editorController->view();
    m_sampleController->view();
    m_sidebarController->updateData(nullptr);
    // Sets the actions' first state without relying on a selection change having been signalled.
    validateToolbar();

    const QString frame = PLUserDefaults::standardUserDefaults().stringForKey(FrameDefaultsKey);
    // A missing frame and one that Qt cannot restore both lead to the default size, centred on the
    // primary screen's available area. With 1920 by 1040 available at the origin the centres are
    // (959, 519) and (379, 279), so the window moves to (580, 240).
    if (frame.isEmpty() || !m_window->restoreGeometry(QByteArray::fromBase64(frame.toLatin1()))) {
        m_window->resize(760, 560);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    }
}

QMainWindow *TSLTextFiltersWindowController::window() const
{
    return m_window;
}

QMessageBox *TSLTextFiltersWindowController::removeAlert() const
{
    return m_removeAlert;
}

TSTextFilterPtr TSLTextFiltersWindowController::selectedTextFilter() const
{
    return m_editorController->currentTextFilter();
}

bool TSLTextFiltersWindowController::canRemove() const
{
    const TSTextFilterPtr filter = selectedTextFilter();
    return filter && !filter->isPreset();
}

void TSLTextFiltersWindowController::validateToolbar()
{
    m_addItem->setEnabled(selectedTextFilter() != nullptr);
    m_removeItem->setEnabled(canRemove());
}

void TSLTextFiltersWindowController::updateWindowBackgroundColor()
{
    if (!m_window)
        return;
    // Only the Window role changes. The colour is worked out from the application's palette and
    // not from the window's, so the result of an earlier call is not fed into the next one.
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, customWindowBackgroundColor(QGuiApplication::palette()));
    m_window->setPalette(palette);
}

// With neither a given nor a selected filter nothing happens. The copy is renamed before the
// manager gets it: a copy of "Trim" is called "Trim*", and a copy of that one "Trim**".
void TSLTextFiltersWindowController::add(const TSTextFilterPtr &source)
{
    const TSTextFilterPtr original = source ? source : selectedTextFilter();
    if (!original)
        return;
    const TSTextFilterPtr copy = original->customCopy();
    copy->setName(original->name() + QStringLiteral("*"));
    TSTextFilterManager::sharedTextFilterManager()->addCustomFilter(copy);
    m_sidebarController->updateData(copy);
}

// Both ways of removing end here. The check for built-in filters is needed again because the
// sidebar's signal arrives without passing through remove().
void TSLTextFiltersWindowController::removeFilterAndUpdate(const TSTextFilterPtr &filter)
{
    if (!filter || filter->isPreset())
        return;
    TSTextFilterManager::sharedTextFilterManager()->removeCustomFilter(filter);
    m_sidebarController->updateData(nullptr);
}

void TSLTextFiltersWindowController::remove(const TSTextFilterPtr &filter)
{
    if (filter) {
        removeFilterAndUpdate(filter);
        return;
    }
    const TSTextFilterPtr selected = selectedTextFilter();
    if (!selected || selected->isPreset())
        return;
    auto *alert = new QMessageBox(m_window);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(tr("Delete Filter?"));
    alert->setInformativeText(
        tr("Are you sure you want to delete the filter \"%1\"? This cannot be undone.").arg(selected->name()));
    QPushButton *deleteButton = alert->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    // A deleted filter cannot be brought back, so Return must not be the way to delete it.
    QPushButton *cancelButton = alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(cancelButton);
    alert->setEscapeButton(cancelButton);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // A QPointer, so it turns null by itself once the closed alert has been deleted.
    m_removeAlert = alert;
    // The lambda holds the filter the alert names, so that one is deleted even if another has been
    // selected since. The clicked button is compared because the result code of a message box with
    // custom buttons does not tell which was pressed.
    connect(alert, &QMessageBox::finished, this, [this, alert, deleteButton, selected] {
        if (alert->clickedButton() == deleteButton)
            removeFilterAndUpdate(selected);
    });
    // open() returns at once, so the filter still exists when remove() returns; the answer comes
    // later through finished.
    alert->open();
}
