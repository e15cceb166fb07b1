#pragma once

#include "TSChangesetInspector.h"
#include "TSViewController.h"

#include <QIcon>
#include <QMap>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QProgressBar;
class TSChangesetItemArrayController;
class TSLChangeStatusDetailViewController;
class VLProcessInformation;

// The header at the top of a changeset's file sidebar: the calling tool's
// icon, a status line with the item count and the caller's name, the row of
// counts by change kind, a progress bar while the caller is still sending
// files, and a separator line below. Follows the item array controller it is
// given; the caller is looked up once per array controller. Owned by the file
// sidebar; main thread only.
class TSChangesetStatusViewController : public TSViewController
{
    Q_OBJECT

public:
    // What a changeset made by this application names as its caller.
    static inline const QString ApplicationName = QStringLiteral("Tessellarium");
    static inline const QString OwnChangesetAppName = QStringLiteral("Git");
    static inline const QString UnknownAppName = QStringLiteral("N/A");
    static inline const QString GitLogoSymbol = QStringLiteral("Changeset/Header/git.logo.fill");
    static inline const QString TerminalSymbol = QStringLiteral("Changeset/Header/Terminal");
    static constexpr int SourceIconSize = 20;

    using OriginatingApplicationLookup = std::function<std::optional<TSChangesetInspector::RunningApplication>(
        const std::shared_ptr<VLProcessInformation> &)>;

    explicit TSChangesetStatusViewController(QObject *parent = nullptr);
    ~TSChangesetStatusViewController() override;

    TSChangesetItemArrayController *changesetArrayController() const { return m_changesetArrayController; }
    void setChangesetArrayController(TSChangesetItemArrayController *controller);
    // Tests stand in for the desktop's applications here.
    void setOriginatingApplicationLookup(OriginatingApplicationLookup lookup)
    {
        m_originatingApplicationLookup = std::move(lookup);
    }

    const QString &statusString() const { return m_statusString; }
    const QString &appName() const { return m_appName; }
    const QString &originalAppName() const { return m_originalAppName; }
    qint64 lastStatus() const { return m_lastStatus; }
    const QMap<int, qint64> &statistics() const { return m_statistics; }
    quint64 numberOfProcessedItems() const { return m_numberOfProcessedItems; }
    quint64 totalNumberOfItems() const { return m_totalNumberOfItems; }
    const QString &changesetSourceVCS() const { return m_changesetSourceVCS; }
    const QIcon &changesetSourceIcon() const { return m_changesetSourceIcon; }
    // The symbol name the source icon was made from; empty for an application's own icon.
    const QString &changesetSourceSymbol() const { return m_changesetSourceSymbol; }

    // A host that shows the loading's progress itself turns the header's bar off (one bar at a time).
    void setShowsProgressIndicator(bool shows) { m_showsProgressIndicator = shows; }

    QLabel *sourceImageView() const { return m_sourceImageView; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QFrame *bottomSeparator() const { return m_bottomSeparator; }
    QLabel *statusTextField() const { return m_statusTextField; }
    QWidget *detailContainer() const { return m_detailContainer; }
    TSLChangeStatusDetailViewController *detailController() const { return m_detailController; }

    // Known terminals: the desktop identifiers of the terminal table.
    static const QStringList &knownTerminalAppIdentifiers();
    static bool isKnownTerminalAppIdentifier(const QString &identifier);
    // The symbol for a caller (a terminal or shell, or else its name) and
    // tool type; empty when the caller's own application icon is to be used.
    static QString sourceSymbolForCaller(bool callerIsTerminal, quint64 toolType, const QString &appName);
    // The status line for a number of items.
    static QString statusTextForItems(quint64 totalNumberOfItems, const QString &appName, qint64 arrayControllerStatus,
                                      bool isLiveWorkingCopy);
    static QString numberSummaryForItems(quint64 totalNumberOfItems);
    QString _numberSummary() const { return numberSummaryForItems(m_totalNumberOfItems); }

    void changesetArrayControllerObjectsDidChange();
    void changesetStatusDidChange();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void _startObservingChangesetArrayController(TSChangesetItemArrayController *controller);
    void _stopObservingChangesetArrayController();
    void _updateSourceData();
    void _updateStatusText();
    void _updateImageViewWithImage(const QIcon &image);

    QPointer<TSChangesetItemArrayController> m_changesetArrayController;
    QList<QMetaObject::Connection> m_connections;
    OriginatingApplicationLookup m_originatingApplicationLookup;
    QString m_statusString;
    QString m_appName;
    QString m_originalAppName;
    qint64 m_lastStatus = 0;
    QMap<int, qint64> m_statistics;
    quint64 m_numberOfProcessedItems = 0;
    quint64 m_totalNumberOfItems = 0;
    QString m_changesetSourceVCS;
    QIcon m_changesetSourceIcon;
    QString m_changesetSourceSymbol;
    bool m_showsProgressIndicator = true;

    QLabel *m_sourceImageView = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QFrame *m_bottomSeparator = nullptr;
    QLabel *m_statusTextField = nullptr;
    QWidget *m_detailContainer = nullptr;
    TSLChangeStatusDetailViewController *m_detailController = nullptr;
};
