/*
 * Shows the licence text in a widget that can stand alone or hang on another window as a sheet.
 * The constructor loads the text once; both ways of showing first scroll back to the start, then
 * show the same widget. Sheet state lives in the widget's own parent and modality, which
 * closeWindow() reads to choose how to close. A sheet has to end through closeWindow(), since
 * showWindow() does not detach it from its parent.
 */
#include "TSLLicenseAgreementWindowController.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

constexpr const char *LicenseAgreementWindowTitle = "License Agreement";
constexpr const char *LicenseAgreementCloseTitle = "Close";
constexpr const char *LicenseAgreementUnreadable = "The license agreement could not be read.";

} // namespace

TSLLicenseAgreementWindowController::TSLLicenseAgreementWindowController(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr(LicenseAgreementWindowTitle));
    resize(560, 480);
    m_licenseContentTextView = new QTextBrowser(this);
    // Without this, a click on a link would replace the agreement with the link's target.
    m_licenseContentTextView->setOpenLinks(false);
    QFile resource(LicenseAgreementResource);
    // The text takes the palette's colours, whatever the file holds, so it
    // follows light and dark appearance.
    if (resource.open(QIODevice::ReadOnly))
        m_licenseContentTextView->setHtml(QString::fromUtf8(resource.readAll()));
    else
        m_licenseContentTextView->setPlainText(tr(LicenseAgreementUnreadable));
    // The merge sets just the foreground, so the fonts, sizes and weights from the file stay as
    // they are.
    QTextCursor whole(m_licenseContentTextView->document());
    whole.select(QTextCursor::Document);
    QTextCharFormat textColour;
    textColour.setForeground(palette().color(QPalette::Text));
    whole.mergeCharFormat(textColour);

    auto *closeButton = new QPushButton(tr(LicenseAgreementCloseTitle), this);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &TSLLicenseAgreementWindowController::closeWindow);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_licenseContentTextView);
    column->addLayout(buttonRow);
}

TSLLicenseAgreementWindowController *TSLLicenseAgreementWindowController::sharedWindowController()
{
    // Built on the first call, which needs the application object to exist already. Held by
    // pointer, so no destructor runs for it at exit.
    static TSLLicenseAgreementWindowController *shared = new TSLLicenseAgreementWindowController;
    return shared;
}

void TSLLicenseAgreementWindowController::showWindow()
{
    scrollToBeginning();
    show();
    raise();
    activateWindow();
}

void TSLLicenseAgreementWindowController::runAsSheetForWindow(QWidget *parentWindow)
{
    scrollToBeginning();
    // Changing the parent hides the widget, so show() has to come after it.
    setParent(parentWindow, Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    // Hung from the parent's top edge, centred, as a sheet sits.
    const QRect parentFrame = parentWindow->geometry();
    // With a parent at x 100 and 1000 wide, a sheet 560 wide lands at 100 + 440 / 2 = 320.
    move(parentFrame.x() + (parentFrame.width() - width()) / 2, parentFrame.y());
    show();
    raise();
}

void TSLLicenseAgreementWindowController::closeWindow()
{
    if (!isSheet()) {
        close();
        return;
    }
    // Hidden first, because a change of modality takes no effect on a visible window. Dropping the
    // parent then makes isSheet() false, and the next showWindow() opens a window of its own.
    hide();
    setWindowModality(Qt::NonModal);
    setParent(nullptr, Qt::Window);
}

bool TSLLicenseAgreementWindowController::isSheet() const
{
    // Both are needed: a parent given to the constructor alone does not make a sheet.
    return parentWidget() && windowModality() == Qt::WindowModal;
}

void TSLLicenseAgreementWindowController::scrollToBeginning()
{
    // A new cursor stands at position 0 with no selection, so setting it also clears what the
    // reader had selected.
    QTextCursor start(m_licenseContentTextView->document());
    m_licenseContentTextView->setTextCursor(start);
    m_licenseContentTextView->verticalScrollBar()->setValue(0);
}
