/*
 * Shows one grid tile, either for a repository or, when built without an entry, for adding one. A
 * repository tile copies the entry's values into its labels, chips and button, then repeats the
 * matching configure step whenever the entry signals a change. A plain click is only reported
 * through clicked, and the owner decides what it means; the context menu's Open and Remove go to
 * the delegate, while the live diff, settings and folder are opened from here. Selection and an
 * open context menu are kept as two separate states, which paintEvent turns into the background.
 */
#include "TSLWelcomeRepositoryCollectionViewItem.h"

#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettingsViewController.h"
#include "TSLGlassChip.h"
#include "TSLGradientView.h"
#include "TSLRefsViewController.h"
#include "TSLSymbolImage.h"
#include "TSStagingChangesets.h"
#include "TSStagingController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int repositoryTileLabelStripWidth = 6;
constexpr int repositoryTileIconSize = 40;

} // namespace

TSLWelcomeRepositoryCollectionViewItem::TSLWelcomeRepositoryCollectionViewItem(
    const TSLWelcomeRepositoriesEntry::Pointer &entry, TSLWelcomeRepositoryCollectionViewItemDelegate *delegate,
    QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_delegate(delegate)
{
    setObjectName(isAddItem() ? QStringLiteral("addItem") : QStringLiteral("repositoryItem"));
    setAttribute(Qt::WA_Hover);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 12, 0);
    m_labelColorView = new TSLGradientView(this);
    m_labelColorView->setFixedWidth(repositoryTileLabelStripWidth);
    m_labelColorView->setColorMode(1);
    m_labelColorView->setStartPoint(QPointF(0, 0.5));
    m_labelColorView->setEndPoint(QPointF(1, 0.5));
    m_labelColorView->setAlphaValues({0.85, 0.3});
    // For a repository this is only a starting colour: configureForRepository replaces it with the
    // folder's label colour or hides the strip.
    m_labelColorView->setBaseColor(isAddItem() ? QColor(0, 122, 255) : QApplication::palette().color(QPalette::Base));
    layout->addWidget(m_labelColorView);
    m_folderImageView = new QLabel(this);
    m_folderImageView->setFixedSize(repositoryTileIconSize, repositoryTileIconSize);
    layout->addWidget(m_folderImageView);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_titleField = new QLabel(this);
    QFont bold = m_titleField->font();
    bold.setBold(true);
    m_titleField->setFont(bold);
    texts->addStretch(1);
    texts->addWidget(m_titleField);
    m_secondaryTextField = new QLabel(this);
    // Disabled only for its looks: the palette's greyed text sets the path apart from the name.
    m_secondaryTextField->setEnabled(false);
    texts->addWidget(m_secondaryTextField);
    // Reserves the chips' place in the column, as configureForRefs creates and deletes the view
    // inside it while the tile lives.
    m_refsViewContainer = new QWidget(this);
    auto *refsLayout = new QVBoxLayout(m_refsViewContainer);
    refsLayout->setContentsMargins(0, 3, 0, 0);
    texts->addWidget(m_refsViewContainer);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    m_logoImageView = new QLabel(this);
    m_logoImageView->setFixedSize(repositoryTileIconSize, repositoryTileIconSize);
    m_logoImageView->hide();
    layout->addWidget(m_logoImageView);
    m_workingCopyButton = new QToolButton(this);
    m_workingCopyButton->setAutoRaise(true);
    // The keyboard focus stays with the grid, whose key handling would stop if a click on this
    // button took it.
    m_workingCopyButton->setFocusPolicy(Qt::NoFocus);
    QFont buttonFont = m_workingCopyButton->font();
    buttonFont.setBold(true);
    m_workingCopyButton->setFont(buttonFont);
    // The button takes its own mouse events, so clicking it opens the diff without also counting
    // as a click on the tile.
    connect(m_workingCopyButton, &QToolButton::clicked, this,
            &TSLWelcomeRepositoryCollectionViewItem::openWorkingCopyDiff);
    layout->addWidget(m_workingCopyButton);

    // The add tile is finished here. Everything below dereferences m_entry, which is null for it,
    // and it gets neither signal connections nor a context menu.
    if (isAddItem()) {
        m_titleField->setText(AddTitle);
        m_secondaryTextField->setText(AddSecondaryTitle);
        m_folderImageView->setPixmap(
            TSLSymbolImage::pixmapForSymbol(QStringLiteral("plus"), 24, QApplication::palette().color(QPalette::Text)));
        m_workingCopyButton->hide();
        m_refsViewContainer->hide();
        return;
    }
    m_titleField->setText(m_entry->displayName());
    m_secondaryTextField->setText(m_entry->pathDisplayString());
    m_folderImageView->setPixmap(m_entry->folderIcon().pixmap(repositoryTileIconSize, repositoryTileIconSize));
    // The entry can outlive this tile, since the grid reuses entries when it rebuilds its tiles.
    // Passing this as the context ends the connection together with the tile.
    connect(m_entry.get(), &TSLWelcomeRepositoriesEntry::folderIconChanged, this, [this] {
        m_folderImageView->setPixmap(m_entry->folderIcon().pixmap(repositoryTileIconSize, repositoryTileIconSize));
    });
    // The chips need both the commit and its names, which are announced separately, so either
    // signal runs the same method and it copes with one of them still missing.
    connect(m_entry.get(), &TSLWelcomeRepositoriesEntry::headCommitChanged, this,
            &TSLWelcomeRepositoryCollectionViewItem::configureForRefs);
    connect(m_entry.get(), &TSLWelcomeRepositoriesEntry::headCommitReferenceNamesChanged, this,
            &TSLWelcomeRepositoryCollectionViewItem::configureForRefs);
    connect(m_entry.get(), &TSLWelcomeRepositoriesEntry::numberOfChangedFilesInWorkingCopyChanged, this,
            &TSLWelcomeRepositoryCollectionViewItem::configureWorkingCopyButton);
    connect(m_entry.get(), &TSLWelcomeRepositoriesEntry::repositoryLogoChanged, this,
            &TSLWelcomeRepositoryCollectionViewItem::configureLogo);
    // A reused entry may have loaded its values before this tile connected, and no signal would
    // come for those, so each part is configured once by hand.
    buildContextMenu();
    configureLogo();
    configureForRepository();
    configureWorkingCopyButton();
    configureForRefs();
}

QToolButton *TSLWelcomeRepositoryCollectionViewItem::workingCopyButton() const
{
    return m_workingCopyButton;
}

QLabel *TSLWelcomeRepositoryCollectionViewItem::titleField() const
{
    return m_titleField;
}

QLabel *TSLWelcomeRepositoryCollectionViewItem::secondaryTextField() const
{
    return m_secondaryTextField;
}

QLabel *TSLWelcomeRepositoryCollectionViewItem::logoImageView() const
{
    return m_logoImageView;
}

QMenu *TSLWelcomeRepositoryCollectionViewItem::contextMenu() const
{
    return m_contextMenu;
}

TSLRefsViewController *TSLWelcomeRepositoryCollectionViewItem::refsViewController() const
{
    return m_refsViewController;
}

void TSLWelcomeRepositoryCollectionViewItem::buildContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(QStringLiteral("Open"), this,
                             &TSLWelcomeRepositoryCollectionViewItem::openRepositoryDetail);
    // Runs the same method as the button on the tile.
    m_contextMenu->addAction(TSLSymbolImage::pixmapForSymbol(QStringLiteral("dot.radiowaves.right"), 14,
                                                             QApplication::palette().color(QPalette::Text)),
                             LiveWorkingCopyTitle, this, &TSLWelcomeRepositoryCollectionViewItem::openWorkingCopyDiff);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(QStringLiteral("Reveal in File Manager"), this,
                             &TSLWelcomeRepositoryCollectionViewItem::revealInFinder);
    m_contextMenu->addAction(QStringLiteral("Repository Settings…"), this,
                             &TSLWelcomeRepositoryCollectionViewItem::openRepositorySettings);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(QStringLiteral("Remove from Recents"), this,
                             &TSLWelcomeRepositoryCollectionViewItem::removeItem);
    // Ends the highlight set by showContextMenuAt. Doing it on aboutToHide covers each way the
    // menu can close, with or without a choice.
    connect(m_contextMenu, &QMenu::aboutToHide, this, [this] {
        m_highlightState = 0;
        update();
    });
}

void TSLWelcomeRepositoryCollectionViewItem::setSelected(bool selected)
{
    // The grid calls this on every tile for each selection change; leaving early means that only
    // the tiles whose state changes are repainted.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TSLWelcomeRepositoryCollectionViewItem::configureForRepository()
{
    // An invalid colour stands for no label. The strip is then hidden and gives its width back to
    // the layout, so the icon moves to the left.
    const QColor label = m_entry ? m_entry->finderLabelColor() : QColor();
    m_labelColorView->setVisible(label.isValid());
    if (label.isValid())
        m_labelColorView->setBaseColor(label);
}

void TSLWelcomeRepositoryCollectionViewItem::configureLogo()
{
    // A "logo.png" at the top of the working copy stands beside the name.
    const QImage &logo = m_entry ? m_entry->repositoryLogo() : QImage();
    // A null image, from the entry or for want of one, hides the label; a logo that arrives later
    // shows it again.
    m_logoImageView->setVisible(!logo.isNull());
    // Fits the logo into the 40 by 40 square without distorting it: an image of 200 by 100 becomes
    // 40 by 20, and a smaller one is enlarged.
    if (!logo.isNull())
        m_logoImageView->setPixmap(QPixmap::fromImage(logo.scaled(repositoryTileIconSize, repositoryTileIconSize,
                                                                  Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TSLWelcomeRepositoryCollectionViewItem::configureWorkingCopyButton()
{
    if (!m_entry || !m_entry->repository()) {
        m_workingCopyButton->hide();
        return;
    }
    // Undoes an earlier hide, as this runs again each time the number of changed files changes.
    m_workingCopyButton->show();
    m_workingCopyButton->setToolTip(m_entry->workingCopyChangesTooltip());
    // The button switches between a text with the changes and a plain icon. Each branch sets icon,
    // text and style, so nothing of the other state is left behind.
    if (m_entry->hasWorkingCopyChanges()) {
        m_workingCopyButton->setIcon(QIcon());
        m_workingCopyButton->setText(m_entry->workingCopyChangesDisplayString());
        m_workingCopyButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    m_workingCopyButton->setText(QString());
    m_workingCopyButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_workingCopyButton->setIcon(TSLSymbolImage::pixmapForSymbol(QStringLiteral("dot.radiowaves.right"), 13,
                                                                 QApplication::palette().color(QPalette::Highlight)));
}

void TSLWelcomeRepositoryCollectionViewItem::configureForRefs()
{
    // A commit without reference names counts as nothing to show, since the chips are made from
    // the names.
    const bool hasRefs = m_entry && m_entry->headCommit() && !m_entry->headCommitReferenceNames().isEmpty();
    if (!hasRefs) {
        // Deleting the view also takes it out of the container's layout, so the row closes up.
        delete m_refsViewController;
        return;
    }
    // Created on first need and kept for later updates; the settings here are made once, and only
    // configureForCommit runs each time.
    if (!m_refsViewController) {
        m_refsViewController = new TSLRefsViewController(m_refsViewContainer);
        m_refsViewController->setRefsOrientation(Qt::Horizontal);
        m_refsViewController->setRefsAlignment(Qt::AlignVCenter);
        m_refsViewController->setShowRemoteRefs(false);
        m_refsViewContainer->layout()->addWidget(m_refsViewController);
    }
    m_refsViewController->configureForCommit(m_entry->headCommit(), m_entry->headCommitReferenceNames(), QString(),
                                             TSLControlSizeMini);
}

void TSLWelcomeRepositoryCollectionViewItem::openRepositoryDetail()
{
    // Reached from the context menu. An ordinary click emits clicked instead, which lets the grid
    // clear its selection before it opens the page.
    if (m_delegate)
        m_delegate->openRepositoryDetailForEntry(m_entry);
}

void TSLWelcomeRepositoryCollectionViewItem::openWorkingCopyDiff()
{
    const std::shared_ptr<TSLGitRepository> repository = m_entry ? m_entry->repository() : nullptr;
    TSStagingChangesets *changesets = TSStagingController::sharedController().changesets();
    // Without a repository or a changesets object the request is dropped silently.
    if (!repository || !changesets)
        return;
    changesets->openLiveWorkingCopyChangesetForRepository(repository, repository->workingCopyURL(), nullptr);
}

void TSLWelcomeRepositoryCollectionViewItem::openRepositorySettings()
{
    if (m_entry && m_entry->repository())
        TSLGitRepositoryUserSettingsViewController::showSettingsForRepository(m_entry->repository());
}

void TSLWelcomeRepositoryCollectionViewItem::revealInFinder()
{
    // The tile opens the folder itself; the detail page's reveal selects it in its parent.
    if (m_entry && m_entry->repository())
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QDir::cleanPath(m_entry->repository()->workingCopyURL().toLocalFile())));
}

void TSLWelcomeRepositoryCollectionViewItem::removeItem()
{
    // The tile doesn't remove itself; it passes the entry on, and the grid drops the tile when it
    // is next rebuilt.
    if (m_delegate)
        m_delegate->removeRepositoryForEntry(m_entry);
}

void TSLWelcomeRepositoryCollectionViewItem::showContextMenuAt(const QPoint &globalPosition)
{
    // Only repository tiles have a menu, see buildContextMenu.
    if (!m_contextMenu)
        return;
    // Set before popup(), which returns while the menu is still open; the reset therefore has to
    // wait for aboutToHide and can't follow the call. paintEvent only asks whether the value is
    // non-zero.
    m_highlightState = 3;
    update();
    m_contextMenu->popup(globalPosition);
}

void TSLWelcomeRepositoryCollectionViewItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = QApplication::palette();
    QColor background;
    if (isAddItem()) {
        // Selection outranks the menu highlight, and both outrank the idle look. Colour and
        // opacity are chosen in the same order and must stay in step: a selected tile with its
        // menu open gets the highlight colour at 0.35 here, and at 0.5 in the repository branch
        // below.
        background = m_selected ? palette.color(QPalette::Highlight)
            : m_highlightState  ? palette.color(QPalette::Highlight)
                                : QColor(Qt::gray);
        background.setAlphaF(m_selected ? 0.35 : m_highlightState ? 0.1 : 0.08);
    } else {
        background
            = m_selected || m_highlightState ? palette.color(QPalette::Highlight) : palette.color(QPalette::Text);
        background.setAlphaF(m_selected ? 0.5 : m_highlightState ? 0.33 : 0.04);
    }
    QPainterPath shape;
    // The border is 0.5 wide and centred on the path, so it reaches 0.25 to either side. Insetting
    // by that amount keeps the whole line inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), CornerRadius, CornerRadius);
    // Filled before the border is stroked, so the background doesn't cover the line's inner half.
    painter.fillPath(shape, background);
    QColor border = palette.color(QPalette::Mid);
    painter.setPen(QPen(border, 0.5));
    painter.drawPath(shape);
}

void TSLWelcomeRepositoryCollectionViewItem::mousePressEvent(QMouseEvent *event)
{
    // Ctrl with the left button opens the menu. Returning before m_pressed is set keeps the
    // following release from counting as a click.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        showContextMenuAt(event->globalPosition().toPoint());
        return;
    }
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TSLWelcomeRepositoryCollectionViewItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs press and release on the same tile, so dragging off it before letting go
    // cancels. The flag is cleared whatever the outcome.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked(this);
    QWidget::mouseReleaseEvent(event);
}

// QWidget's own handler would call mousePressEvent and set m_pressed, and the second release would
// then emit clicked again. Because this override leaves the flag false, that release does nothing.
void TSLWelcomeRepositoryCollectionViewItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click already opened the page; the second must not open it again.
    event->accept();
}

void TSLWelcomeRepositoryCollectionViewItem::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_contextMenu) {
        // An ignored event travels up to the grid's scroll area, so a right-click on the add tile
        // brings up the grid's own menu.
        event->ignore();
        return;
    }
    showContextMenuAt(event->globalPos());
}
