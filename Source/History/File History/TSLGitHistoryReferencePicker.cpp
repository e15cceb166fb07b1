/*
 * Puts the branch button into the footer and runs its menu. A click goes through popUpMenu() to
 * updateMenu(), which makes a new controller for the panel's current repository and reference, and
 * the pick comes back as a delegate call that is handed to the panel by name. addToToolbar() has
 * to run before a menu can be built.
 */
#include "TSLGitHistoryReferencePicker.h"

#include "TSLGitHistoryViewController.h"
#include "TSLGitRepository.h"
#include "TSLPopUpButton.h"
#include "TSLSymbolImage.h"

#include <QBoxLayout>
#include <QToolButton>

static const QString HistoryBranchesImage = QStringLiteral("BottomToolbar/History/Branches");
static const QString HistoryBranchFallbackImage = QStringLiteral("History/arrow.trianglehead.branch.right");

TSLGitHistoryReferencePicker::TSLGitHistoryReferencePicker(TSLGitHistoryViewController &panel)
    : QObject(&panel)
    , m_panel(panel)
{
}

void TSLGitHistoryReferencePicker::addToToolbar(QBoxLayout &toolbar)
{
    m_button = new QToolButton;
    m_button->setCheckable(true);
    m_button->setToolTip(SelectBranchTitle);
    m_button->setAccessibleName(SelectBranchTitle);
    QIcon branches = TSLSymbolImage::iconForSymbol(HistoryBranchesImage);
    m_button->setIcon(branches.isNull() ? TSLSymbolImage::iconForSymbol(HistoryBranchFallbackImage) : branches);
    m_button->setFixedSize(24, 21);
    connect(m_button, &QToolButton::clicked, this, [this] {
        // The click has already toggled the button. This sets it back so that checked means a
        // reference is chosen, whatever happens in the menu.
        m_button->setChecked(!m_panel.referenceName().isEmpty());
        popUpMenu();
    });
    toolbar.addWidget(m_button);
    m_popUpButton = new TSLPopUpButton(toolbar.parentWidget());
    m_popUpButton->hide();
}

void TSLGitHistoryReferencePicker::updateMenu()
{
    // Loading the view builds the footer and with it m_popUpButton, which the controller needs.
    m_panel.view();
    const std::shared_ptr<TSLGitRepository> gitRepository = m_panel.repository();
    if (m_popUpButtonController)
        m_popUpButtonController->deleteLater();
    m_popUpButtonController = new TSLGitReferencePopUpButtonController(m_popUpButton, gitRepository, true, this);
    if (gitRepository && !m_panel.referenceName().isEmpty())
        m_popUpButtonController->setSelectedReference(TSLGitReference(gitRepository, m_panel.referenceName()));
    // Set after the reference is preselected, so that step cannot arrive here as the user's pick.
    m_popUpButtonController->setDelegate(this);
}

void TSLGitHistoryReferencePicker::popUpMenu()
{
    updateMenu();
    m_popUpButton->popUpMenuAt(m_button->mapToGlobal(QPoint(m_button->width(), 0)));
}

void TSLGitHistoryReferencePicker::refPopUpButtonDidPickReference(TSLPopUpButton &, const TSLGitReference &reference)
{
    m_panel.selectReferenceNamed(reference.name());
}
