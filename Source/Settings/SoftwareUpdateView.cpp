/*
 * Shows whether automatic update checks are on and opens the updater's settings. The rows share
 * one Updater, installed through setUpdater(); readStatus() asks it and stores the answer in
 * m_checksForUpdates, then showStatus() draws icon and text from that stored answer. Install the
 * updater before a row is shown, since setUpdater() refreshes no existing row.
 */
#include "SoftwareUpdateView.h"

#include "TSLSymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

static constexpr int kSoftwareUpdateIconSize = 20;
static constexpr int kSoftwareUpdateSpacing = 3;
static constexpr int kSoftwareUpdateMinimumGap = 5;

static SoftwareUpdateView::Updater &installedUpdater()
{
    static SoftwareUpdateView::Updater updater;
    return updater;
}

void SoftwareUpdateView::setUpdater(Updater updater)
{
    installedUpdater() = std::move(updater);
}

SoftwareUpdateView::SoftwareUpdateView(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_status(new QLabel(this))
    , m_configureButton(new QPushButton(tr("Configure…"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSoftwareUpdateSpacing);
    layout->addWidget(m_icon);
    layout->addWidget(m_status);
    layout->addSpacing(kSoftwareUpdateMinimumGap);
    layout->addWidget(m_configureButton, 1);
    connect(m_configureButton, &QPushButton::clicked, this, [this] {
        const Updater &updater = installedUpdater();
        if (!updater.showSettingsSheet)
            return;
        // The sheet may end after the row is gone, so the completion holds a QPointer, which is
        // null by then, and not a bare this.
        updater.showSettingsSheet(window(), [view = QPointer<SoftwareUpdateView>(this)] {
            if (view)
                view->readStatus();
        });
    });
    readStatus();
}

void SoftwareUpdateView::readStatus()
{
    const Updater &updater = installedUpdater();
    // Calling an empty std::function throws, so the first operand tests for one; without an
    // updater the status is false.
    m_checksForUpdates = updater.automaticallyChecksForUpdates && updater.automaticallyChecksForUpdates();
    m_configureButton->setEnabled(bool(updater.showSettingsSheet));
    showStatus();
}

QColor SoftwareUpdateView::iconColor() const
{
    if (!m_checksForUpdates) {
        QColor text = palette().color(QPalette::WindowText);
        text.setAlphaF(0.5);
        return text;
    }
    return isActiveWindow() ? QColor(Qt::darkGreen) : palette().color(QPalette::PlaceholderText);
}

void SoftwareUpdateView::showStatus()
{
    m_icon->setPixmap(TSLSymbolImage::pixmapForSymbol(QStringLiteral("arrow.triangle.2.circlepath.circle.fill"),
                                                      kSoftwareUpdateIconSize, iconColor()));
    m_status->setText(m_checksForUpdates ? tr("Enabled") : tr("Disabled"));
}

void SoftwareUpdateView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    readStatus();
}

void SoftwareUpdateView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Activation and palette affect only the icon's colour, so the stored status is redrawn
    // without asking the updater again.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange)
        showStatus();
}
