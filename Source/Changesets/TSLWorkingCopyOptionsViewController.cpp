/*
 * Builds a fixed-width panel of two check boxes and a push button, and passes each user action
 * straight on to the working-copy source. loadView() reads the source to set the first states;
 * after that the boxes report through toggled and the button through clicked. The paused state
 * decides both the button's title and whether the boxes can be used, so a click refreshes the two
 * together. The source is locked afresh for each action, so the panel may outlive it, and its
 * controls then write nothing.
 */
#include "TSLWorkingCopyOptionsViewController.h"

#include "TSSymbolConfiguration.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The English text is itself the lookup key, so rewording a title constant also detaches it from
// its translations; translate() returns the key unchanged when it finds none.
static QString workingCopyOptionsText(const QString &english)
{
    return QCoreApplication::translate("TSLWorkingCopyOptionsViewController", english.toUtf8().constData());
}

TSLWorkingCopyOptionsViewController::TSLWorkingCopyOptionsViewController(
    const std::shared_ptr<TSWorkingCopyChangesetSource> &source, QObject *parent)
    : TSViewController(parent)
    , m_source(source)
{
}

bool TSLWorkingCopyOptionsViewController::sourceIsPaused() const
{
    // The paused state belongs to the class and not to this one source, so the source's own
    // existence has to be checked separately.
    return !m_source.expired() && TSWorkingCopyChangesetSource::isPaused();
}

QCheckBox *
TSLWorkingCopyOptionsViewController::makeSwitch(bool on,
                                                void (TSLWorkingCopyOptionsViewController::*action)(QCheckBox *))
{
    auto *control = new QCheckBox;
    // Set before the signal is connected, so that building the view does not write the value back
    // to the source.
    control->setChecked(on);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The member pointer lets both boxes share this code and still reach their own handlers; the
    // handler gets the box because toggled passes only the new state.
    connect(control, &QCheckBox::toggled, this, [this, control, action] { (this->*action)(control); });
    return control;
}

// Title over a wrapping subtitle; the subtitle gives way to the controls beside it.
QWidget *TSLWorkingCopyOptionsViewController::labelsWithTitle(const QString &title, const QString &subtitle)
{
    auto *stack = new QWidget;
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TitleSubtitleSpacing);
    auto *titleLabel = new QLabel(workingCopyOptionsText(title));
    QFont titleFont = titleLabel->font();
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    layout->addWidget(titleLabel);
    auto *subtitleLabel = new QLabel(workingCopyOptionsText(subtitle));
    subtitleLabel->setWordWrap(true);
    QFont subtitleFont = subtitleLabel->font();
    // Scaled from the default font instead of fixed: a 13-point font gives 11 points.
    subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * 11 / 13);
    subtitleLabel->setFont(subtitleFont);
    QPalette palette = subtitleLabel->palette();
    palette.setColor(QPalette::WindowText, secondaryLabelColor());
    subtitleLabel->setPalette(palette);
    layout->addWidget(subtitleLabel);
    stack->setFixedWidth(LabelStackWidth);
    return stack;
}

QLabel *TSLWorkingCopyOptionsViewController::sectionLabel(const QString &title)
{
    auto *label = new QLabel(workingCopyOptionsText(title));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 11 / 13);
    font.setBold(true);
    label->setFont(font);
    return label;
}

void TSLWorkingCopyOptionsViewController::loadView()
{
    // Without a source both boxes start unchecked, whatever the class would answer.
    const std::shared_ptr<TSWorkingCopyChangesetSource> source = m_source.lock();
    m_fileChangesSwitch = makeSwitch(source && TSWorkingCopyChangesetSource::notifiesFileChanges(),
                                     &TSLWorkingCopyOptionsViewController::fileChangesSwitchDidChange);
    m_sourceControlSwitch = makeSwitch(source && TSWorkingCopyChangesetSource::notifiesSourceControlChanges(),
                                       &TSLWorkingCopyOptionsViewController::sourceControlSwitchDidChange);
    m_pauseResumeButton = new QPushButton(pauseResumeButtonTitle());
    m_pauseResumeButton->setMinimumWidth(MinimumButtonWidth);
    m_pauseResumeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_pauseResumeButton, &QPushButton::clicked, this,
            &TSLWorkingCopyOptionsViewController::pauseResumeButtonClicked);
    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    // Rows: section label, two option rows, separator, section label, tracking row.
    auto *root = new QWidget;
    root->setFixedWidth(ViewWidth);
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(Margin, Margin, Margin, Margin);
    grid->setHorizontalSpacing(ControlGap);
    grid->setVerticalSpacing(SectionGap);
    // Column 1 has no widget of its own and takes all the spare width, which keeps the controls of
    // column 2 at the right edge.
    grid->setColumnStretch(1, 1);
    grid->addWidget(sectionLabel(NotificationsTitle), 0, 0, 1, 3);
    grid->addWidget(labelsWithTitle(FileChangesTitle, FileChangesSubtitle), 1, 0);
    grid->addWidget(m_fileChangesSwitch, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(labelsWithTitle(SourceControlTitle, SourceControlSubtitle), 2, 0);
    grid->addWidget(m_sourceControlSwitch, 2, 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(separator, 3, 0, 1, 3);
    grid->addWidget(sectionLabel(LiveUpdatesTitle), 4, 0, 1, 3);
    grid->addWidget(labelsWithTitle(TrackingTitle, TrackingSubtitle), 5, 0);
    grid->addWidget(m_pauseResumeButton, 5, 2, Qt::AlignRight | Qt::AlignVCenter);
    setView(root);
    // Has to follow the creation of both boxes, since it uses them without a null check.
    updateNotificationSwitchesEnabled();
}

QString TSLWorkingCopyOptionsViewController::pauseResumeButtonTitle() const
{
    return workingCopyOptionsText(sourceIsPaused() ? ResumeTitle : PauseTitle);
}

void TSLWorkingCopyOptionsViewController::pauseResumeButtonClicked()
{
    // The new state must be written before the two calls below, because they ask for it again. If
    // the source has gone, they fall back to "Pause" and enabled boxes.
    if (const std::shared_ptr<TSWorkingCopyChangesetSource> source = m_source.lock())
        source->setPaused(!TSWorkingCopyChangesetSource::isPaused());
    m_pauseResumeButton->setText(pauseResumeButtonTitle());
    updateNotificationSwitchesEnabled();
}

void TSLWorkingCopyOptionsViewController::updateNotificationSwitchesEnabled()
{
    // Disabling a box leaves its check mark alone and emits no toggled, so pausing does not
    // overwrite the stored options.
    const bool enabled = !sourceIsPaused();
    m_fileChangesSwitch->setEnabled(enabled);
    m_sourceControlSwitch->setEnabled(enabled);
}

void TSLWorkingCopyOptionsViewController::fileChangesSwitchDidChange(QCheckBox *sender)
{
    // toggled fires after the box has changed, so isChecked() is already the new value.
    if (const std::shared_ptr<TSWorkingCopyChangesetSource> source = m_source.lock())
        source->setNotifiesFileChanges(sender->isChecked());
}

void TSLWorkingCopyOptionsViewController::sourceControlSwitchDidChange(QCheckBox *sender)
{
    if (const std::shared_ptr<TSWorkingCopyChangesetSource> source = m_source.lock())
        source->setNotifiesSourceControlChanges(sender->isChecked());
}
