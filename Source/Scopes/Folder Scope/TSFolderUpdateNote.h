#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The note that tells a user coming from an older build how copies between
// folder sides work now, shown once over the first folder comparison until
// it is closed or its page visited. Owned by the folder scope view
// controller; main thread only.
class TSFolderUpdateNote : public QObject
{
    Q_OBJECT

public:
    // 1 once shown, 2 once dismissed for good.
    static inline const QString UpdateNoteKey = QStringLiteral("TSL62FolderUpdateNote");
    static inline const QString CopyingPageName = QStringLiteral("copying-between-folders.html");
    // The last build before copies between folder sides were exact.
    static constexpr qint64 UpdateNoteBuildLimit = 8590;
    static constexpr int NoteDelayMilliseconds = 1000;
    // What the note ends with.
    static constexpr int ContinueResponse = -1002;
    static constexpr int VisitResponse = 1002;

    // The build of the previous run is nullopt when it is not known.
    static bool updateNoteShown(qint64 noteValue, std::optional<qint64> lastRunBuild);

    // The note opens window-modal on the widget the function gives, none while it gives none.
    explicit TSFolderUpdateNote(std::function<QWidget *()> sheetParent, QObject *parent = nullptr);

    // Shows the note after a delay when it is due; only the first call asks.
    void showIfNeeded();

private:
    void present();

    std::function<QWidget *()> m_sheetParent;
    bool m_checked = false;
};
