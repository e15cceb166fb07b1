#pragma once

#include "TSViewController.h"

#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class TSWorkingCopyChangesetSource;

// The content of a live changeset's options popover: switches for being
// told of file changes and of source-control changes, and a button that
// pauses or resumes the watching of the working copy. It keeps no option of
// its own: the controls show the source's values when the view is built and
// write to the source at once, which stores them for every live changeset.
// Made once per window by the changeset window's content; main thread only.
class TSLWorkingCopyOptionsViewController : public TSViewController
{
    Q_OBJECT

public:
    static inline const QString NotificationsTitle = QStringLiteral("Notifications");
    static inline const QString FileChangesTitle = QStringLiteral("File Changes");
    static inline const QString FileChangesSubtitle
        = QStringLiteral("Edits, additions, removals and renames in the working copy.");
    static inline const QString SourceControlTitle = QStringLiteral("Source Control");
    static inline const QString SourceControlSubtitle
        = QStringLiteral("When changes are committed, reverted, staged or unstaged.");
    static inline const QString LiveUpdatesTitle = QStringLiteral("Live Updates");
    static inline const QString TrackingTitle = QStringLiteral("Working Copy Tracking");
    static inline const QString TrackingSubtitle
        = QStringLiteral("Pause to stop watching for changes. Resuming updates immediately.");
    static inline const QString PauseTitle = QStringLiteral("Pause");
    static inline const QString ResumeTitle = QStringLiteral("Resume");
    static constexpr int ViewWidth = 340;
    static constexpr int LabelStackWidth = 210;
    static constexpr int MinimumButtonWidth = 80;
    static constexpr int Margin = 20;
    static constexpr int SectionGap = 16;
    static constexpr int ControlGap = 8;
    static constexpr int TitleSubtitleSpacing = 2;

    // The source is held weakly: once it has gone every answer is no.
    explicit TSLWorkingCopyOptionsViewController(const std::shared_ptr<TSWorkingCopyChangesetSource> &source,
                                                 QObject *parent = nullptr);

    std::shared_ptr<TSWorkingCopyChangesetSource> source() const { return m_source.lock(); }
    QCheckBox *fileChangesSwitch() const { return m_fileChangesSwitch; }
    QCheckBox *sourceControlSwitch() const { return m_sourceControlSwitch; }
    QPushButton *pauseResumeButton() const { return m_pauseResumeButton; }

    // "Resume" while the source is paused, else "Pause".
    QString pauseResumeButtonTitle() const;
    void pauseResumeButtonClicked();
    // Both switches are enabled exactly while the source is not paused.
    void updateNotificationSwitchesEnabled();
    void fileChangesSwitchDidChange(QCheckBox *sender);
    void sourceControlSwitchDidChange(QCheckBox *sender);

protected:
    void loadView() override;

private:
    bool sourceIsPaused() const;
    QCheckBox *makeSwitch(bool on, void (TSLWorkingCopyOptionsViewController::*action)(QCheckBox *));
    static QWidget *labelsWithTitle(const QString &title, const QString &subtitle);
    static QLabel *sectionLabel(const QString &title);

    std::weak_ptr<TSWorkingCopyChangesetSource> m_source;
    QCheckBox *m_fileChangesSwitch = nullptr;
    QCheckBox *m_sourceControlSwitch = nullptr;
    QPushButton *m_pauseResumeButton = nullptr;
};
