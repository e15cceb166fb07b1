/*
 * Fills the status header of a changeset: a picture of its source, a line with count and caller, a
 * detail row of statistics and a progress bar. Setting an array controller loads the view,
 * connects two signals and runs both handlers once. The objects handler keeps totals, statistics
 * and progress; the status handler finds the source, switches between bar and separator and
 * reports a finished changeset to analytics. Both go through _updateStatusText, so the header's
 * wording is decided in one place.
 */
#include "TSChangesetStatusViewController.h"

#include "TSChangesetItem.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSLAnalytics.h"
#include "TSLChangeStatusDetailViewController.h"
#include "TSLSymbolImage.h"
#include "TSResource.h"
#include "TSThemeColors.h"
#include "VLProcessInformation.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Whether the process is this application or was started by it (a git run of its own).
bool statusViewIsOwnApplicationProcess(const std::shared_ptr<VLProcessInformation> &process)
{
    const qint64 own = QCoreApplication::applicationPid();
    // The walk starts with the process itself and follows its parents, so a git run two levels
    // below the application still matches. A null process gives false.
    for (auto ancestor = process; ancestor; ancestor = ancestor->parentProcessInformation()) {
        if (ancestor->processIdentifier() == own)
            return true;
    }
    return false;
}

// Desktop entries name an icon either by absolute path or by theme name. An empty name or a
// missing file gives a null icon, which _updateSourceData takes as the cue to fall back on a
// symbol.
QIcon statusViewApplicationIcon(const QString &icon)
{
    if (icon.isEmpty())
        return {};
    if (QFileInfo(icon).isAbsolute())
        return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
    return QIcon::fromTheme(icon);
}

} // namespace

TSChangesetStatusViewController::TSChangesetStatusViewController(QObject *parent)
    : TSViewController(parent)
    , m_detailController(new TSLChangeStatusDetailViewController(this))
{
    // The default lookup for the calling application. _updateSourceData uses it only for processes
    // that do not descend from this application, and an empty result leaves the names as they
    // were.
    m_originatingApplicationLookup = [](const std::shared_ptr<VLProcessInformation> &process) {
        return TSChangesetInspector::callerOfProcess(process);
    };
}

TSChangesetStatusViewController::~TSChangesetStatusViewController()
{
    // Disconnects while the members still exist, since the handlers write to them.
    _stopObservingChangesetArrayController();
}

// The terminal table's desktop identifiers: the common terminals of Linux desktops (Debian's own names included).
const QStringList &TSChangesetStatusViewController::knownTerminalAppIdentifiers()
{
    // Built and sorted on first use, then shared by later calls.
    static const QStringList identifiers = [] {
        QStringList list = {
            QStringLiteral("Alacritty"),
            QStringLiteral("com.gexperts.Tilix"),
            QStringLiteral("debian-uxterm"),
            QStringLiteral("debian-xterm"),
            QStringLiteral("kitty"),
            QStringLiteral("org.gnome.Console"),
            QStringLiteral("org.gnome.Terminal"),
            QStringLiteral("org.kde.konsole"),
            QStringLiteral("xfce4-terminal"),
            QStringLiteral("xterm"),
        };
        std::ranges::sort(list);
        return list;
    }();
    return identifiers;
}

bool TSChangesetStatusViewController::isKnownTerminalAppIdentifier(const QString &identifier)
{
    // The match is exact and case-sensitive: "xterm" is known, "XTerm" is not. An empty identifier
    // is never a terminal.
    return !identifier.isEmpty() && knownTerminalAppIdentifiers().contains(identifier);
}

// The version control tool counts only for a terminal caller, where it says more than the
// terminal's own icon would. Git from a terminal gives the Git logo, and an unlisted tool there
// gives the terminal symbol. Outside a terminal only this application's own name gives a symbol;
// an empty result tells the caller to use the application's icon.
QString TSChangesetStatusViewController::sourceSymbolForCaller(bool callerIsTerminal, quint64 toolType,
                                                               const QString &appName)
{
    if (callerIsTerminal) {
        switch (toolType) {
        case TSChangesetInspector::Git:
            return GitLogoSymbol;
        case TSChangesetInspector::Mercurial:
            return QStringLiteral("Changeset/Header/Mercurial");
        case TSChangesetInspector::Subversion:
            return QStringLiteral("Changeset/Header/Subversion");
        case TSChangesetInspector::Bazaar:
            return QStringLiteral("Changeset/Header/bazaar");
        case TSChangesetInspector::Jujutsu:
            return QStringLiteral("Changeset/Header/Jujutsu");
        default:
            return TerminalSymbol;
        }
    }
    if (appName == ApplicationName)
        return GitLogoSymbol;
    return {};
}

// Turns a count into a coarse range. Lower bounds are inclusive and upper ones exclusive, so 9
// gives "5 - 10" and 10 gives "10 - 50"; likewise 9999 gives "5k - 10k" and 10000 gives "10k -
// 50k". The tests must stay in ascending order, because the first that holds wins.
QString TSChangesetStatusViewController::numberSummaryForItems(quint64 total)
{
    if (total < 5)
        return QStringLiteral("< 5");
    if (total < 10)
        return QStringLiteral("5 - 10");
    if (total < 50)
        return QStringLiteral("10 - 50");
    if (total < 100)
        return QStringLiteral("50 - 100");
    if (total < 500)
        return QStringLiteral("100 - 500");
    if (total < 1000)
        return QStringLiteral("500 - 1k");
    if (total < 5000)
        return QStringLiteral("1k - 5k");
    if (total <= 9999)
        return QStringLiteral("5k - 10k");
    if (total < 50000)
        return QStringLiteral("10k - 50k");
    return QStringLiteral("> 50k");
}

// One file from an application named Foo reads "1 File via Foo", and twelve without a name read
// "12 Items". The caller is left out when there are no files.
QString TSChangesetStatusViewController::statusTextForItems(quint64 total, const QString &appName, qint64 status,
                                                            bool isLiveWorkingCopy)
{
    if (total == 0) {
        // While tracking, files may still arrive, so a blank is shown and not the claim that
        // nothing changed.
        if (status == TSChangesetModel::Tracking)
            return QStringLiteral(" ");
        return isLiveWorkingCopy ? tr("No Working Copy Changes") : tr("No Changes");
    }
    QString text = total == 1 ? QStringLiteral("1 File") : QStringLiteral("%1 Items").arg(total);
    if (!appName.isEmpty())
        text += QStringLiteral(" via %1").arg(appName);
    return text;
}

// Lays out four rows: the picture spans the first two, beside the text and the details, and the
// progress bar and separator span both columns below. The labels and the bar exist only after this
// has run.
void TSChangesetStatusViewController::loadView()
{
    auto *root = new QWidget;
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    m_sourceImageView = new QLabel;
    m_sourceImageView->setFixedSize(SourceIconSize, SourceIconSize);
    m_sourceImageView->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_sourceImageView, 0, 0, 2, 1, Qt::AlignVCenter);
    m_statusTextField = new QLabel;
    QFont bold = m_statusTextField->font();
    bold.setWeight(QFont::DemiBold);
    m_statusTextField->setFont(bold);
    m_statusTextField->setTextInteractionFlags(Qt::NoTextInteraction);
    grid->addWidget(m_statusTextField, 0, 1);
    m_detailContainer = new QWidget;
    grid->addWidget(m_detailContainer, 1, 1);
    m_progressIndicator = new QProgressBar;
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setFixedHeight(4);
    m_progressIndicator->hide();
    grid->addWidget(m_progressIndicator, 2, 0, 1, 2);
    m_bottomSeparator = new QFrame;
    m_bottomSeparator->setFrameShape(QFrame::HLine);
    m_bottomSeparator->setFrameShadow(QFrame::Plain);
    m_bottomSeparator->setFixedHeight(1);
    // A plain line frame is drawn in the WindowText colour, so that is the role to change. If the
    // theme lacks the colour, the default palette stays.
    const QColor divider = assetColorNamed(QStringLiteral("General/Divider"));
    if (divider.isValid()) {
        QPalette palette = m_bottomSeparator->palette();
        palette.setColor(QPalette::WindowText, divider);
        m_bottomSeparator->setPalette(palette);
    }
    grid->addWidget(m_bottomSeparator, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setView(root);
}

void TSChangesetStatusViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    m_detailController->setFontSize(QApplication::font().pointSizeF());
    QWidget *detail = m_detailController->view();
    if (m_detailContainer && detail) {
        auto *layout = new QHBoxLayout(m_detailContainer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(detail);
    } else if (detail) {
        detail->setParent(nullptr);
    }
}

// Setting the same controller again does nothing, which avoids double connections and a second run
// of the handlers. Null only detaches the old one.
void TSChangesetStatusViewController::setChangesetArrayController(TSChangesetItemArrayController *controller)
{
    if (controller == m_changesetArrayController)
        return;
    if (m_changesetArrayController) {
        _stopObservingChangesetArrayController();
        // A null icon is what makes changesetStatusDidChange look up the source, so it has to be
        // cleared for the next controller's caller to be found.
        m_changesetSourceIcon = QIcon();
        m_changesetSourceSymbol.clear();
    }
    m_changesetArrayController = controller;
    if (controller)
        _startObservingChangesetArrayController(controller);
}

// Both callbacks also run once at once, as an initial notice would.
void TSChangesetStatusViewController::_startObservingChangesetArrayController(
    TSChangesetItemArrayController *controller)
{
    // Asking for the view makes sure it is loaded, because both handlers below write to its labels
    // and progress bar.
    view();
    m_connections.append(connect(controller, &TSDiffableArrayController::arrangedObjectsChanged, this,
                                 &TSChangesetStatusViewController::changesetArrayControllerObjectsDidChange));
    m_connections.append(connect(controller, &TSChangesetItemArrayController::statusChanged, this,
                                 &TSChangesetStatusViewController::changesetStatusDidChange));
    // Objects come before status: the first call stores the total that the second reports to
    // analytics when the changeset has already finished.
    changesetArrayControllerObjectsDidChange();
    changesetStatusDidChange();
}

void TSChangesetStatusViewController::_stopObservingChangesetArrayController()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

// Text, statistics and the bar's maximum are renewed only when the model's count changes. The
// bar's value is set every time, because the list's content can still be catching up with an
// unchanged model count.
void TSChangesetStatusViewController::changesetArrayControllerObjectsDidChange()
{
    TSChangesetItemArrayController *controller = m_changesetArrayController;
    if (!controller)
        return;
    const auto &model = controller->changesetModel();
    const quint64 modelCount = model ? quint64(model->countOfChangesetItems()) : 0;
    if (modelCount != m_totalNumberOfItems) {
        m_numberOfProcessedItems = quint64(controller->arrangedObjects().size());
        m_statistics = controller->changesetStatistics();
        m_totalNumberOfItems = modelCount;
        m_detailController->setStatistics(m_statistics);
        _updateStatusText();
        // QProgressBar works in int, so larger counts are capped at INT_MAX here and for the value
        // below.
        m_progressIndicator->setMaximum(int(std::min<quint64>(m_totalNumberOfItems, INT_MAX)));
    }
    // Progress is the list's content measured against the model's count: 30 items in the list with
    // 120 in the model fill a quarter of the bar.
    m_progressIndicator->setValue(int(std::min<qsizetype>(controller->content().size(), INT_MAX)));
}

// Whether the first changed file of the changeset has a side that is no temporary copy.
static bool changesetHasEditableFiles(const TSDiffableArrayController::ObjectList &content)
{
    for (const TSDiffableArrayController::Object &object : content) {
        // The cast is unchecked, so the controller's content must consist of changeset items.
        const auto item = std::static_pointer_cast<TSChangesetItem>(object);
        if (item->status() != TSChangesetItem::Changed)
            continue;
        const TSChangesetItem::ResourceList &resources = item->resources();
        // Returning here lets the first changed item decide for the whole changeset; later ones
        // are not looked at. Null resources do not count as editable.
        return std::any_of(resources.begin(), resources.end(), [](const std::shared_ptr<TSResource> &resource) {
            return resource && !resource->isTemporaryResource();
        });
    }
    return false;
}

void TSChangesetStatusViewController::changesetStatusDidChange()
{
    TSChangesetItemArrayController *controller = m_changesetArrayController;
    if (!controller)
        return;
    if (controller->changesetModel()) {
        // The source is looked up once per controller, as soon as a model is there. A non-null
        // icon marks that as done.
        if (m_changesetSourceIcon.isNull())
            _updateSourceData();
        // The text reads the status; a changeset finishing with its last
        // items has them in the model before the list hears of them.
        _updateStatusText();
    }
    const qint64 status = controller->status();
    // The progress bar and the separator take turns at the bottom edge: tracking hides the line,
    // and the two resting states bring it back. With the indicator switched off, tracking shows
    // neither. Other statuses leave both as they are.
    if (status == TSChangesetModel::Tracking) {
        m_progressIndicator->setVisible(m_showsProgressIndicator);
        m_bottomSeparator->hide();
    } else if (status == TSChangesetModel::NotTracked || status == TSChangesetModel::Finished) {
        // Emptied before hiding, so that a later run does not first show the old progress.
        m_progressIndicator->setValue(0);
        m_progressIndicator->hide();
        m_bottomSeparator->show();
    }
    if (status == TSChangesetModel::Finished) {
        // Analytics reports the original name and not m_appName, since _updateSourceData may
        // replace the latter with the wording for the application's own changesets. The fallback
        // covers a caller that could not be identified.
        if (m_originalAppName.isEmpty())
            m_originalAppName = UnknownAppName;
        TSLAnalytics::sharedAnalytics().trackChangesetWithProperties(
            {{QStringLiteral("Caller"), m_originalAppName},
             {QStringLiteral("Item Count"), m_totalNumberOfItems},
             {QStringLiteral("Editable files"), changesetHasEditableFiles(controller->content())},
             {QStringLiteral("VCS"), m_changesetSourceVCS}});
    }
    m_lastStatus = status;
}

// Works out name, symbol, icon and tool of the changeset's source. It needs a controller with a
// model, which changesetStatusDidChange checks before calling.
void TSChangesetStatusViewController::_updateSourceData()
{
    const auto &model = m_changesetArrayController->changesetModel();
    const std::shared_ptr<VLProcessInformation> process = model->associatedProcessInfo();
    bool callerIsTerminal = false;
    QString iconName;
    // Own processes are tested first, so a git run started by this application is credited to it
    // without asking the lookup.
    if (statusViewIsOwnApplicationProcess(process)) {
        m_appName = ApplicationName;
        m_originalAppName = ApplicationName;
    } else if (const auto application = m_originatingApplicationLookup(process)) {
        m_appName = application->entry.name;
        m_originalAppName = application->entry.name;
        // A shell no desktop entry names runs in a terminal all the same.
        callerIsTerminal = application->isShell || isKnownTerminalAppIdentifier(application->entry.desktopIdentifier());
        iconName = application->entry.icon;
    }
    const TSChangesetInspector::ToolType toolType = TSChangesetInspector::toolForChangeset(*model);
    // The symbol has to be chosen before the name is replaced below: sourceSymbolForCaller
    // compares with ApplicationName, and the replaced name would no longer yield the Git logo.
    m_changesetSourceSymbol = sourceSymbolForCaller(callerIsTerminal, toolType, m_appName);
    if (m_appName == ApplicationName && !callerIsTerminal)
        m_appName = OwnChangesetAppName;
    QIcon icon;
    // A symbol takes precedence over the application's icon. An editor's changeset has no symbol
    // and uses its desktop icon; if that cannot be found, the terminal symbol stands in. A
    // terminal's Git run goes straight to the logo.
    if (m_changesetSourceSymbol.isEmpty())
        icon = statusViewApplicationIcon(iconName);
    if (icon.isNull()) {
        if (m_changesetSourceSymbol.isEmpty())
            m_changesetSourceSymbol = TerminalSymbol;
        icon = TSLSymbolImage::iconForSymbol(m_changesetSourceSymbol);
    }
    // Storing the icon also ends the lookup for this controller; if it were still null, the next
    // status change would try again.
    m_changesetSourceIcon = icon;
    _updateImageViewWithImage(icon);
    m_changesetSourceVCS = TSChangesetInspector::stringForToolType(toolType);
}

void TSChangesetStatusViewController::_updateStatusText()
{
    const TSChangesetItemArrayController *controller = m_changesetArrayController;
    const auto &model = controller ? controller->changesetModel() : nullptr;
    quint64 count = model ? quint64(model->countOfChangesetItems()) : m_totalNumberOfItems;
    // While a caller still sends files, the counts row already gives the
    // totals it announced: the header names the same number.
    if (controller) {
        const QMap<int, qint64> statistics = controller->changesetStatistics();
        qint64 announced = 0;
        // The loop relies on the status values from Changed to Copied being consecutive. A missing
        // or negative count adds nothing.
        for (int status = TSChangesetItem::Changed; status <= TSChangesetItem::Copied; ++status)
            announced += std::max<qint64>(statistics.value(status, 0), 0);
        // The larger number wins. With 3 items in the model and 10 changed plus 2 added announced,
        // the header says 12; once the model holds more than was announced, its own count is used.
        count = std::max(count, quint64(announced));
    }
    m_statusString = statusTextForItems(count, m_appName, controller ? controller->status() : 0,
                                        model && model->isLiveWorkingCopyChangeset());
    m_statusTextField->setText(m_statusString);
    // With no files the detail row would have nothing to count, so it is hidden and returns with
    // the first one.
    m_detailController->view()->setHidden(count == 0);
}

// A null image leaves the previous picture in place and does not blank the label.
void TSChangesetStatusViewController::_updateImageViewWithImage(const QIcon &image)
{
    if (!image.isNull())
        m_sourceImageView->setPixmap(image.pixmap(SourceIconSize, SourceIconSize));
}
