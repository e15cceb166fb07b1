/*
 * Builds the tsdiff window's widgets once, when the window is loaded, and fills them from the last
 * input given. The input is kept as a member, so it can be set before the window exists; the texts
 * are then computed from it at the end of loading. Button clicks are passed on as signals and
 * change nothing here.
 */
#include "TSLTSDiffInstallationWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TSLTSDiffInstallationWindowController::TSLTSDiffInstallationWindowController(QObject *parent)
    : TSWindowController(parent)
{
}

void TSLTSDiffInstallationWindowController::windowDidLoad()
{
    TSWindowController::windowDidLoad();
    QWidget *content = window();
    content->setWindowTitle(QStringLiteral("tsdiff"));
    auto *layout = new QVBoxLayout(content);
    m_titleLabel = new QLabel(content);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_titleLabel->setFont(titleFont);
    m_explanationLabel = new QLabel(content);
    // The explanations carry Markdown escapes and code spans, which would show as raw signs in
    // plain text.
    m_explanationLabel->setTextFormat(Qt::MarkdownText);
    m_explanationLabel->setWordWrap(true);
    m_explanationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanationLabel->setMinimumWidth(420);
    m_progressSpinner = new QProgressBar(content);
    // An empty range makes Qt show a busy indicator rather than a percentage.
    m_progressSpinner->setRange(0, 0);
    m_progressSpinner->setTextVisible(false);
    m_progressSpinner->hide();
    m_closeButton = new QPushButton(QStringLiteral("Close"), content);
    m_actionButton = new QPushButton(content);
    m_actionButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progressSpinner, 1);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    buttons->addWidget(m_actionButton);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_explanationLabel);
    layout->addLayout(buttons);
    // Signal is connected to signal, so a click is re-emitted without a slot in between.
    connect(m_closeButton, &QPushButton::clicked, this, &TSLTSDiffInstallationWindowController::closeButtonClicked);
    connect(m_actionButton, &QPushButton::clicked, this, &TSLTSDiffInstallationWindowController::actionButtonClicked);
    updateTexts();
}

void TSLTSDiffInstallationWindowController::setTextsInput(const TSLTSDiffInstallationTexts::Input &input)
{
    m_input = input;
    // The labels are null until the window is loaded; before that, keeping the input is enough.
    if (isWindowLoaded())
        updateTexts();
}

void TSLTSDiffInstallationWindowController::updateTexts()
{
    const TSLTSDiffInstallationTexts texts(m_input);
    m_titleLabel->setText(texts.title());
    m_explanationLabel->setText(texts.explanation());
    m_actionButton->setText(texts.actionButtonTitle());
}

void TSLTSDiffInstallationWindowController::setShowProgress(bool showProgress)
{
    // Called for its effect, not its result: the spinner and button pointers are set in
    // windowDidLoad, so the window must be loaded before they are used.
    window();
    m_progressSpinner->setVisible(showProgress);
    m_actionButton->setEnabled(!showProgress);
}

void TSLTSDiffInstallationWindowController::showWindow()
{
    // Explanations differ in length between states, so the size is fitted to the current text at
    // each showing. Raising and activating also bring a window to the front that is already open.
    window()->adjustSize();
    window()->show();
    window()->raise();
    window()->activateWindow();
}
