/*
 * Fills the sidebar's table from a list of sections and keeps its selection, its update row and
 * the parent split view in step. A rebuild clears the model, appends a header and the rows of each
 * section, then selects the remembered page again. Rows are found by the identifier stored in
 * them, not by position, and headers carry none. A new or repeated choice goes to the split view
 * together with whether a key or a click made it. The update row is redrawn alone when the updater
 * or the appearance changes, and the symbol effect replaces its icon frame by frame.
 */
#include "TSLWelcomeSidebarViewController.h"

#include "PLUserDefaults.h"
#include "QKAppearance.h"
#include "TSLFavoriteDocumentsManager.h"
#include "TSLPreferenceKeys.h"
#include "TSLSoftwareUpdateManager.h"
#include "TSLSymbolImage.h"
#include "TSLWelcomeIdentifiers.h"
#include "TSLWelcomeListTable.h"
#include "TSLWelcomeSidebarSymbolEffect.h"
#include "TSLWelcomeSplitViewController.h"
#include "TSThemeColors.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>

namespace ids = TSLWelcomeIdentifiers;

namespace {

// Shared by the symbol list and by the installed and the default look of the update row, so the
// three stay alike.
const QString WhatsNewSymbol = QStringLiteral("sparkles");
// The desktop's cyan (this palette has no cyan of its own).
const QColor SoftwareUpdateCyan = QColor(0x32, 0xad, 0xe6);
// Equals the icon size that loadView() gives the table, so change both together.
constexpr int SoftwareUpdateSymbolSize = 18;

QString sidebarSymbolForIdentifier(const QString &identifier)
{
    if (identifier == ids::Recents)
        return QStringLiteral("clock.fill");
    if (identifier == ids::Favorites)
        return QStringLiteral("star.fill");
    if (identifier == ids::Repositories)
        return QStringLiteral("git.logo");
    if (identifier == ids::GettingStarted)
        return QStringLiteral("signpost.right.fill");
    if (identifier == ids::Integration)
        return QStringLiteral("Application/integration");
    if (identifier == ids::Blog)
        return QStringLiteral("newspaper");
    // Only a first picture: configureSoftwareUpdateItem() replaces it, and the stored symbol name,
    // before the row enters the model.
    if (identifier == ids::SoftwareUpdate)
        return WhatsNewSymbol;
    return {};
}

// Whatever is not one of the first two groups gets the last title, so a fourth group would also be
// headed "Updates" until it has a case here.
QString sidebarHeaderTitle(const QString &section)
{
    if (section == TSLWelcomeSidebarViewController::Group1)
        return QStringLiteral("Comparisons");
    if (section == TSLWelcomeSidebarViewController::Group2)
        return QStringLiteral("Tessellarium");
    return QStringLiteral("Updates");
}

} // namespace

TSLWelcomeSidebarViewController::TSLWelcomeSidebarViewController(QObject *parent)
    : QKViewController(parent)
{
}

bool TSLWelcomeSidebarViewController::hasFavorites()
{
    // Favourites live on their own page: the sidebar has no row for them.
    return false;
}

// Without favourites and with repositories enabled the first group is Recents, Repositories; with
// repositories disabled it is Recents alone. Recents is in the list whatever the settings, and
// selectEntryWithIdentifier() relies on that for its fallback.
TSLWelcomeSidebarViewController::Snapshot TSLWelcomeSidebarViewController::sidebarSnapshot(bool favorites,
                                                                                           bool gitRepositoriesDisabled)
{
    QStringList group1{ids::Recents};
    if (favorites)
        group1.append(ids::Favorites);
    if (!gitRepositoriesDisabled)
        group1.append(ids::Repositories);
    return {{Group1, group1},
            {Group2, {ids::GettingStarted, ids::Integration, ids::Blog}},
            {Group3, {ids::SoftwareUpdate}}};
}

QString TSLWelcomeSidebarViewController::titleForIdentifier(const QString &identifier)
{
    if (identifier == ids::Recents)
        return QStringLiteral("Recents");
    if (identifier == ids::Favorites)
        return QStringLiteral("Favorites");
    if (identifier == ids::Repositories)
        return QStringLiteral("Repositories");
    if (identifier == ids::GettingStarted)
        return QStringLiteral("Getting Started");
    if (identifier == ids::Integration)
        return QStringLiteral("Integration");
    if (identifier == ids::Blog)
        return QStringLiteral("Blog");
    if (identifier == ids::SoftwareUpdate)
        return WhatsNewTitle;
    // An identifier without a title is shown as it is, so the row is not blank.
    return identifier;
}

// The order of the tests decides when several conditions hold: an error while an update is
// available gives the yellow warning, not the red badge, and an installed update wins over every
// state. Fields left out of a result take the struct's defaults, no effect and no layer colours.
TSLWelcomeSidebarViewController::SoftwareUpdateRow
TSLWelcomeSidebarViewController::softwareUpdateRow(qint64 state, bool newUpdateInstalled, bool updateAvailable)
{
    using Effect = TSLWelcomeSidebarSymbolEffect;
    const QString update = QStringLiteral("Software Update");
    if (newUpdateInstalled)
        return {QStringLiteral("Update Installed"), WhatsNewSymbol, SoftwareUpdateCyan, QFont::Medium, Effect::Bounce};
    // Both states share text, symbol and colour and differ only in the effect, so when a check
    // ends with nothing new the symbol just stops turning.
    if (state == TSLSoftwareUpdateStateChecking || state == TSLSoftwareUpdateStateUpToDate)
        return {update, QStringLiteral("arrow.triangle.2.circlepath"), systemColor(TSSystemColor::Green), QFont::Medium,
                state == TSLSoftwareUpdateStateChecking ? Effect::Rotate : Effect::None};
    if (state == TSLSoftwareUpdateStateError)
        return {update, QStringLiteral("exclamationmark.arrow.triangle.2.circlepath"),
                systemColor(TSSystemColor::Yellow), QFont::Medium};
    if (updateAvailable)
        return {QStringLiteral("Update Available"),
                QStringLiteral("arrowshape.up.circle.fill"),
                systemColor(TSSystemColor::Red),
                QFont::Medium,
                Effect::Breathe,
                {Qt::white, systemColor(TSSystemColor::Red)}};
    return {WhatsNewTitle, WhatsNewSymbol, SoftwareUpdateCyan, QFont::Normal};
}

// Serves a row still being built as well as the one on show. During a rebuild the row is not in
// the model yet, so a frame sent at that moment finds no row in showSoftwareUpdateFrame() and is
// dropped.
void TSLWelcomeSidebarViewController::configureSoftwareUpdateItem(QStandardItem &item)
{
    const TSLSoftwareUpdateManager &manager = TSLSoftwareUpdateManager::shared();
    const SoftwareUpdateRow row
        = softwareUpdateRow(manager.state(), manager.newUpdateInstalled(), manager.updateAvailable());
    item.setText(row.text);
    // Starts from the table's font and not the item's, so each call sets the weight afresh and
    // nothing from the look before is carried over.
    QFont font = m_tableView->font();
    font.setWeight(row.weight);
    item.setFont(font);
    item.setData(row.symbol, SymbolRole);
    const QPixmap symbol = row.paletteColors.isEmpty()
        ? TSLSymbolImage::pixmapForSymbol(row.symbol, SoftwareUpdateSymbolSize, row.tint)
        : TSLSymbolImage::palettePixmapForSymbol(row.symbol, SoftwareUpdateSymbolSize, row.paletteColors);
    // The row's tint is lost on the selection's colour (cyan on blue): the
    // selected row shows the symbol in the selection's text colour.
    QIcon icon(symbol);
    icon.addPixmap(TSLSymbolImage::pixmapForSymbol(row.symbol, SoftwareUpdateSymbolSize,
                                                   m_tableView->palette().color(QPalette::HighlightedText)),
                   QIcon::Selected);
    item.setIcon(icon);
    m_softwareUpdateEffect->play(row.effect, symbol);
}

// Looks the row up on every call: a rebuild deletes all items, so a pointer to the item must not
// be kept.
void TSLWelcomeSidebarViewController::updateStateDidChange()
{
    const int row = rowForIdentifier(ids::SoftwareUpdate);
    if (QStandardItem *item = row < 0 ? nullptr : m_model->item(row))
        configureSoftwareUpdateItem(*item);
}

void TSLWelcomeSidebarViewController::showSoftwareUpdateFrame(const QPixmap &frame)
{
    const int row = rowForIdentifier(ids::SoftwareUpdate);
    if (QStandardItem *item = row < 0 ? nullptr : m_model->item(row))
        item->setIcon(frame);
}

// The order matters. The effect must exist before the first fill, because filling configures the
// update row and plays on it, and the table and model must exist before anything is connected to
// them.
void TSLWelcomeSidebarViewController::loadView()
{
    m_softwareUpdateEffect = new TSLWelcomeSidebarSymbolEffect(this);
    connect(m_softwareUpdateEffect, &TSLWelcomeSidebarSymbolEffect::frameChanged, this,
            &TSLWelcomeSidebarViewController::showSoftwareUpdateFrame);
    m_tableView = new TSLVimKeyTableView;
    m_model = TSLWelcomeConfigureListTable(m_tableView, this);
    m_tableView->setIconSize(QSize(18, 18));
    // Key presses reach the table itself, but mouse presses in a scroll area go to its viewport,
    // so both need the filter.
    m_tableView->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);
    setView(m_tableView);
    updateDataAnimated(false);
    connect(&TSLFavoriteDocumentsManager::sharedManager(), &TSLFavoriteDocumentsManager::favoriteDocumentsChanged, this,
            [this] { updateDataAnimated(true); });
    // Connected after the first fill. The selection model belongs to the model set now; giving the
    // table another model would need a new connection.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSLWelcomeSidebarViewController::tableViewSelectionDidChange);
    connect(&TSLSoftwareUpdateManager::shared(), &TSLSoftwareUpdateManager::stateChanged, this,
            &TSLWelcomeSidebarViewController::updateStateDidChange);
    // The update row's colours are the appearance's own.
    connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
            &TSLWelcomeSidebarViewController::updateStateDidChange);
}

// A filter sees the event before the table handles it, so the flag is already right when the
// selection changes because of it. Nothing is swallowed: the event goes on to the base class.
bool TSLWelcomeSidebarViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Tells keys from clicks for the selection that follows.
    if (event->type() == QEvent::KeyPress)
        m_lastInputWasKey = true;
    else if (event->type() == QEvent::MouseButtonPress)
        m_lastInputWasKey = false;
    return QKViewController::eventFilter(watched, event);
}

// Null while there is no parent or the parent is of another class, so each caller tests it.
TSLWelcomeSplitViewController *TSLWelcomeSidebarViewController::splitParent() const
{
    return qobject_cast<TSLWelcomeSplitViewController *>(parentViewController());
}

void TSLWelcomeSidebarViewController::updateDataAnimated(bool)
{
    // Read before the model is cleared, since clearing deletes the items that hold the identifiers
    // and drops the selection.
    const QString remembered = selectedIdentifier();
    const bool gitDisabled = PLUserDefaults::standardUserDefaults().boolForKey(DisableGitRepositoriesKey);
    m_isProgrammaticSelectionChange = true;
    m_model->clear();
    for (const auto &[section, identifiers] : sidebarSnapshot(hasFavorites(), gitDisabled)) {
        auto *header = new QStandardItem(sidebarHeaderTitle(section));
        // Enabled but not selectable, and without an identifier, by which the delegate method at
        // the end also refuses it.
        header->setFlags(Qt::ItemIsEnabled);
        QFont font = header->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        header->setFont(font);
        header->setForeground(QColor(128, 128, 128));
        m_model->appendRow(header);
        for (const QString &identifier : identifiers) {
            auto *row = new QStandardItem(TSLSymbolImage::iconForSymbol(sidebarSymbolForIdentifier(identifier)),
                                          titleForIdentifier(identifier));
            row->setData(identifier, IdentifierRole);
            row->setData(sidebarSymbolForIdentifier(identifier), SymbolRole);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (identifier == ids::SoftwareUpdate)
                configureSoftwareUpdateItem(*row);
            m_model->appendRow(row);
        }
    }
    // Lowered before the selection is restored, so the restored row reaches the split view like a
    // user's choice. If Repositories was selected and has just been disabled, its row is gone and
    // the selection moves to Recents.
    m_isProgrammaticSelectionChange = false;
    if (!remembered.isEmpty())
        selectEntryWithIdentifier(remembered);
}

// Gives the first match or -1. An empty identifier would match the first header, which has none,
// so pass a page's identifier.
int TSLWelcomeSidebarViewController::rowForIdentifier(const QString &identifier) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (identifierForRow(row) == identifier)
            return row;
    }
    return -1;
}

// Empty for a header and also for a row outside the model, such as -1, where the model returns no
// item.
QString TSLWelcomeSidebarViewController::identifierForRow(int row) const
{
    const QStandardItem *item = m_model->item(row);
    return item ? item->data(IdentifierRole).toString() : QString();
}

QString TSLWelcomeSidebarViewController::selectedIdentifier() const
{
    return m_tableView ? identifierForRow(m_tableView->selectedRow()) : QString();
}

void TSLWelcomeSidebarViewController::selectEntryWithIdentifier(const QString &identifier)
{
    // Called for its effect: the table and the model used below are made in loadView().
    view();
    int row = rowForIdentifier(identifier);
    // The split view is told directly, because the table may already stand on Recents; then no row
    // is selected below and the selection handler stays silent.
    if (row < 0) {
        if (TSLWelcomeSplitViewController *parent = splitParent())
            parent->selectItemWithIdentifier(ids::Recents, true);
        row = rowForIdentifier(ids::Recents);
    }
    if (row != m_tableView->selectedRow())
        m_tableView->selectRowAlone(row);
}

void TSLWelcomeSidebarViewController::tableViewSelectionDidChange()
{
    if (m_isProgrammaticSelectionChange)
        return;
    // Raised while the split view is told, so that a selection it changes here in return does not
    // come back as a new choice.
    m_isProgrammaticSelectionChange = true;
    const QString identifier = selectedIdentifier();
    if (!identifier.isEmpty()) {
        if (TSLWelcomeSplitViewController *parent = splitParent())
            parent->selectItemWithIdentifier(identifier, !selectionCameFromKeys());
    }
    m_isProgrammaticSelectionChange = false;
}

// Choosing the selected row again changes no selection, so the handler above never hears of it;
// this call resets the page instead of showing it.
void TSLWelcomeSidebarViewController::tableViewDidReselectRow(TSLVimKeyTableView &, int row)
{
    const QString identifier = identifierForRow(row);
    if (identifier.isEmpty())
        return;
    if (TSLWelcomeSplitViewController *parent = splitParent())
        parent->resetItemWithIdentifier(identifier, !selectionCameFromKeys());
}

// Keeps the proposed order and drops rows without an identifier. Proposed rows 0 and 1 give 1
// alone, because row 0 is the first header and row 1 is Recents. If only headers are proposed, the
// result is empty.
QList<int> TSLWelcomeSidebarViewController::tableViewSelectionIndexesForProposedSelection(TSLVimKeyTableView &,
                                                                                          const QList<int> &proposed)
{
    QList<int> accepted;
    for (int row : proposed) {
        if (!identifierForRow(row).isEmpty())
            accepted.append(row);
    }
    return accepted;
}
