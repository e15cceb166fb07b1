/*
 * Shows one file of the shelf as a tile and turns clicks, menu choices and drags on it into calls
 * to the shelf controller. The tile does not choose its own side: a button asks the shelf, and the
 * outcome comes back through setSelectionState. setFile refreshes texts and icon through
 * updateForFile, while selection, window state and palette go through updateDisplay, which
 * restyles the letters and repaints. The name field is both label and editor: renameAction opens
 * it for typing and finishRenaming turns it back.
 */
#include "TSLFileShelfCollectionViewItem.h"

#include "TSFile.h"
#include "TSFileMenuEntries.h"
#include "TSGitResource.h"
#include "TSImageAdditions.h"
#include "TSLCommitHashView.h"
#include "TSLFileShelfTexts.h"
#include "TSLFileShelfViewController.h"
#include "TSLGitRepository.h"
#include "TSLGlassChip.h"
#include "TSLPathComponentView.h"
#include "TSLSymbolImage.h"
#include "TSResource.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ShelfTileCornerRadius = 8;

constexpr double ShelfSideButtonCornerRadius = 6;
// How much black darkens a side button's fill while it is held down.
constexpr double ShelfPressedDarkening = 0.1;

// A side button draws only its letter: the tile fills it.
TSLDelegatingButton *shelfSideButton(const QString &title, QWidget *parent)
{
    auto *button = new TSLDelegatingButton(parent);
    button->setText(title);
    button->setFixedSize(22, 36);
    // Clicking the button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QColor shelfPressedColor(const QColor &fill)
{
    return blendedColor(fill, ShelfPressedDarkening, QColor(Qt::black));
}

QColor shelfColorWithAlpha(QColor color, double alpha)
{
    // Replaces the alpha the colour had rather than multiplying it. The colour is a copy, so the
    // caller's stays as it was.
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TSLFileShelfCollectionViewItem::TSLFileShelfCollectionViewItem(TSLFileShelfViewController *shelf, QWidget *parent)
    : TSLContextClickView(parent)
    , m_shelf(shelf)
{
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 6, 4);
    row->setSpacing(6);
    m_aButton = shelfSideButton(QStringLiteral("A"), this);
    m_bButton = shelfSideButton(QStringLiteral("B"), this);
    // The buttons report to the tile when they are pressed or released, because the tile paints
    // their fill (see highlightStateDidChange).
    m_aButton->setTarget(this);
    m_bButton->setTarget(this);
    row->addWidget(m_aButton);
    row->addWidget(m_bButton);
    m_iconView = new QLabel(this);
    m_iconView->setFixedSize(24, 24);
    row->addWidget(m_iconView);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    m_hashView = new TSLCommitHashView(this);
    m_hashView->setControlSize(TSLControlSizeMini);
    m_hashView->hide();
    nameRow->addWidget(m_hashView);
    m_nameField = new QLineEdit(this);
    m_nameField->setFrame(false);
    m_nameField->setReadOnly(true);
    m_nameField->setFocusPolicy(Qt::NoFocus);
    // As a label the field lets the mouse through, so a press on the name can start a drag or a
    // double click of the tile. renameAction lifts this for the time of editing.
    m_nameField->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The rule matches only while the field is read-only, so the usual background comes back
    // during renaming and marks the field as editable.
    m_nameField->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: transparent; }"));
    nameRow->addWidget(m_nameField, 1);
    texts->addLayout(nameRow);
    m_dateField = new QLabel(this);
    QFont small = m_dateField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_dateField->setFont(small);
    texts->addWidget(m_dateField);
    row->addLayout(texts, 1);
    m_gearButton = new QToolButton(this);
    m_gearButton->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("gearshape")));
    m_gearButton->setAutoRaise(true);
    m_gearButton->setFocusPolicy(Qt::NoFocus);
    m_gearButton->setToolTip(QStringLiteral("File Actions"));
    row->addWidget(m_gearButton);

    connect(m_aButton, &QPushButton::clicked, this, &TSLFileShelfCollectionViewItem::aButtonAction);
    connect(m_bButton, &QPushButton::clicked, this, &TSLFileShelfCollectionViewItem::bButtonAction);
    connect(m_gearButton, &QToolButton::clicked, this, &TSLFileShelfCollectionViewItem::gearButtonAction);
    connect(m_nameField, &QLineEdit::textEdited, this, &TSLFileShelfCollectionViewItem::nameTextEdited);
    connect(m_nameField, &QLineEdit::editingFinished, this, &TSLFileShelfCollectionViewItem::finishRenaming);
    // Presses on the icon and the date line fall through to the tile as well, so it can be dragged
    // by them.
    for (QWidget *child : {static_cast<QWidget *>(m_iconView), static_cast<QWidget *>(m_dateField)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleDescription(QStringLiteral("Not selected"));
    // No file is set yet, so this puts the tile in its empty state, and updateDisplay then gives
    // the side letters their first colours.
    updateForFile();
    updateDisplay();
}

TSLFileShelfCollectionViewItem::~TSLFileShelfCollectionViewItem() = default;

TSLFileShelfViewController *TSLFileShelfCollectionViewItem::shelfViewController() const
{
    return m_shelf;
}

void TSLFileShelfCollectionViewItem::setFile(const std::shared_ptr<TSFile> &file)
{
    // The same file object can come back with another resource, name, location or date, so
    // comparing pointers is not enough: what was last shown is compared too. If a file's display
    // name went from "a" to "b", the pointers match but the names differ, and the tile is
    // refreshed. Without a file the tile is cleared each time.
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    const Shown shown = resource
        ? Shown{resource.get(), resource->displayName(), file->displayURL(), resource->contentModificationDate()}
        : Shown();
    const bool unchanged = file && file == this->file() && shown == m_shown;
    // Stored before the refresh, which reads the file back from the member.
    m_file = file;
    m_shown = shown;
    if (!unchanged)
        updateForFile();
}

void TSLFileShelfCollectionViewItem::setSelectionState(int state)
{
    m_selectionState = state;
    updateDisplay();
}

void TSLFileShelfCollectionViewItem::setWindowStateActive(bool active)
{
    // Changes only the fill of the chosen side button: the highlight colour in an active window, a
    // grey tint otherwise.
    m_windowStateActive = active;
    updateDisplay();
}

double TSLFileShelfCollectionViewItem::tileOpacity() const
{
    // State 1 means shown as A and 2 shown as B; any other value counts as unselected.
    return m_selectionState == 1 || m_selectionState == 2 ? 1.0 : UnselectedOpacity;
}

void TSLFileShelfCollectionViewItem::updateForFile()
{
    const std::shared_ptr<TSFile> file = this->file();
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    if (!resource) {
        setToolTip(QString());
        m_nameField->setText(QString());
        m_dateField->setText(QString());
        m_dateField->setToolTip(QString());
        m_iconView->clear();
        m_hashView->hide();
        setAccessibleName(QString());
        return;
    }
    // The field keeps its font from one file to the next, so weight and slant are set afresh;
    // otherwise a file following a Git version would stay italic.
    QFont nameFont = m_nameField->font();
    nameFont.setWeight(QFont::DemiBold);
    nameFont.setItalic(false);
    QString name = resource->displayName();
    // A Git version is told apart by its commit in front and a bold italic name, and it shows its
    // file name instead of the display name.
    if (auto version = std::dynamic_pointer_cast<TSGitResource>(resource)) {
        m_hashView->setCommit(version->commit());
        m_hashView->show();
        nameFont.setWeight(QFont::Bold);
        nameFont.setItalic(true);
        name = version->filename();
    } else {
        m_hashView->setCommit(nullptr);
        m_hashView->hide();
    }
    m_nameField->setFont(nameFont);
    m_nameField->setText(name);
    // setText leaves the cursor at the end, which would scroll a long name so that its beginning
    // is hidden.
    m_nameField->setCursorPosition(0);
    // Gives the name on disk, which can differ from the display name in the field.
    m_nameField->setToolTip(QFileInfo(file->displayURL().path()).fileName());
    // Only the icon is kept here. Its pixmap is made at once for a visible tile, and otherwise
    // when showEvent comes, so tiles that are not on screen do not pay for it.
    m_pendingIcon = TSLPathComponentView::iconForFileURL(file->displayURL());
    if (isVisible())
        showPendingIcon();

    const TSLFileShelfTexts::DateLine dateLine = TSLFileShelfTexts::dateLineFor(*resource);
    m_dateField->setText(dateLine.text);
    m_dateField->setToolTip(dateLine.toolTip);
    m_dateField->setAccessibleName(dateLine.text);
    // A role, not a colour: the line follows a change of appearance.
    m_dateField->setForegroundRole(dateLine.secondaryColor ? QPalette::WindowText : QPalette::PlaceholderText);
    // The path of a temporary resource is left out of the tooltip.
    setToolTip(resource->isTemporaryResource() ? QString() : file->displayURL().path());
    setAccessibleName(TSLFileShelfTexts::accessibilityLabelFor(*resource));
}

// Answers the top and bottom colour of a button's shade. With state 1 in an active window, A runs
// from the highlight colour at 0.8 alpha down to its darkened form, while B is the text colour at
// 0.1 alpha from top to bottom.
std::pair<QColor, QColor> TSLFileShelfCollectionViewItem::sideButtonFill(const TSLDelegatingButton *button) const
{
    const QColor text = palette().color(QPalette::WindowText);
    const bool chosen
        = (button == m_aButton && m_selectionState == 1) || (button == m_bButton && m_selectionState == 2);
    const QColor fill = !chosen ? shelfColorWithAlpha(text, 0.1)
        : m_windowStateActive   ? shelfColorWithAlpha(palette().color(QPalette::Highlight), 0.8)
                                : shelfColorWithAlpha(text, 0.33);
    const QColor pressed = shelfPressedColor(fill);
    // A held button is flat in the darkened colour, whether it is chosen or not.
    if (button->isDown())
        return {pressed, pressed};
    // The chosen button shades from its fill down to the pressed colour.
    return {fill, chosen ? pressed : fill};
}

void TSLFileShelfCollectionViewItem::updateDisplay()
{
    const bool dark = isDark();
    const QColor text = palette().color(QPalette::WindowText);
    for (TSLDelegatingButton *button : {m_aButton, m_bButton}) {
        const bool chosen
            = (button == m_aButton && m_selectionState == 1) || (button == m_bButton && m_selectionState == 2);
        // In a dark appearance both letters use the text colour. In a light one the chosen letter
        // is white against its stronger fill, and the other is the text colour at 0.55 alpha.
        const QColor label = dark ? text : (chosen ? QColor(Qt::white) : shelfColorWithAlpha(text, 0.55));
        // HexArgb keeps the alpha in the style sheet; the default colour name would drop it and
        // make the faded letter opaque.
        const QString sheet
            = QStringLiteral("QPushButton { background: transparent; color: %1; border: none; font-weight: bold; }")
                  .arg(label.name(QColor::HexArgb));
        // A press redraws the tile from inside the button's paint: restyling
        // there would repolish the button mid-paint.
        if (button->styleSheet() != sheet)
            button->setStyleSheet(sheet);
    }
    setAccessibleDescription(m_selectionState == 1       ? QStringLiteral("Selected as A")
                                 : m_selectionState == 2 ? QStringLiteral("Selected as B")
                                                         : QStringLiteral("Not selected"));
    update();
}

void TSLFileShelfCollectionViewItem::highlightStateDidChange(TSLDelegatingButton *)
{
    // The button's own background is transparent, so its pressed look appears only when the tile
    // itself is repainted.
    updateDisplay();
}

void TSLFileShelfCollectionViewItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = m_selectionState == 1 || m_selectionState == 2;
    const QColor text = palette().color(QPalette::WindowText);
    QColor fill = palette().color(QPalette::Base);
    if (!chosen)
        fill = shelfColorWithAlpha(fill, UnselectedOpacity);
    QPainterPath tile;
    // The half-pixel inset centres the one-pixel outline on pixels: on a tile 200 wide the path
    // runs from 0.5 to 199.5 and the stroke covers 0 to 200, so nothing is clipped or blurred.
    tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ShelfTileCornerRadius, ShelfTileCornerRadius);
    painter.fillPath(tile, fill);
    painter.setPen(shelfColorWithAlpha(text, chosen ? 0.25 : 0.15));
    painter.drawPath(tile);
    // The pen is dropped after the outline, or the side buttons would get a border too.
    painter.setPen(Qt::NoPen);
    for (const TSLDelegatingButton *button : {m_aButton, m_bButton}) {
        // The buttons are direct children, so their geometry is already in the tile's coordinates.
        // Children paint after their parent, which puts the letters on top of these fills.
        const QRectF frame = button->geometry();
        const auto [top, bottom] = sideButtonFill(button);
        QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
        shade.setColorAt(0, top);
        shade.setColorAt(1, bottom);
        painter.setBrush(shade);
        painter.drawRoundedRect(frame, ShelfSideButtonCornerRadius, ShelfSideButtonCornerRadius);
    }
}

// Builds a new menu on each call, so the check marks and entries match the present state. It is a
// child of the tile, and a caller that shows it sets WA_DeleteOnClose; otherwise the menus would
// pile up until the tile is deleted.
QMenu *TSLFileShelfCollectionViewItem::contextMenu()
{
    auto *menu = new QMenu(this);
    QFont small = menu->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    menu->setFont(small);
    const std::shared_ptr<TSFile> file = this->file();
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    // Casting a null resource gives null, so an empty tile passes here as an ordinary file.
    const bool isGitVersion = std::dynamic_pointer_cast<TSGitResource>(resource) != nullptr;
    QAction *showInA = menu->addAction(menuAIcon(), ShowInATitle, this, &TSLFileShelfCollectionViewItem::aButtonAction);
    showInA->setCheckable(true);
    showInA->setChecked(m_selectionState == 1);
    QAction *showInB = menu->addAction(menuBIcon(), ShowInBTitle, this, &TSLFileShelfCollectionViewItem::bButtonAction);
    showInB->setCheckable(true);
    showInB->setChecked(m_selectionState == 2);
    // renameAction does not test for a Git version itself, so its callers, this menu and
    // doubleClickAt, must keep it from being reached for one.
    if (!isGitVersion)
        menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("pencil.line")), SetDisplayNameTitle, this,
                        &TSLFileShelfCollectionViewItem::renameAction);
    menu->addSeparator();
    menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("xmark")),
                    TSLFileShelfTexts::removeTitle(m_numberOfDependentItems), this,
                    &TSLFileShelfCollectionViewItem::removeAction);
    menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("rectangle.stack.badge.plus")),
                    MoveToNewComparisonTitle, this, &TSLFileShelfCollectionViewItem::moveToNewComparisonAction);
    menu->addSeparator();
    // History is offered only for a single file inside a repository, not for a folder. The
    // separator belongs to the entry, so leaving it out does not leave two in a row.
    if (resource && resource->gitRepository() && !resource->isDirectory()) {
        menu->addAction(TSLSymbolImage::iconForSymbol(QStringLiteral("clock.arrow.circlepath")), ShowFileHistoryTitle,
                        this, &TSLFileShelfCollectionViewItem::showGitHistory);
        menu->addSeparator();
    }
    if (file)
        menu->addActions(TSFileMenuEntries::combinedEntries(*file, menu));
    return menu;
}

void TSLFileShelfCollectionViewItem::aButtonAction()
{
    if (m_shelf)
        m_shelf->setA(file());
}

void TSLFileShelfCollectionViewItem::bButtonAction()
{
    if (m_shelf)
        m_shelf->setB(file());
}

void TSLFileShelfCollectionViewItem::gearButtonAction()
{
    QMenu *menu = contextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu has not been laid out yet, so its width comes from the size hint.
    const QSize size = menu->sizeHint();
    const QRect frame = m_gearButton->geometry();
    // Lines up the menu's right edge with the gear's. right() is the last pixel inside, hence the
    // 1: a gear at x 170 and 24 wide has right() 193 and its edge at 194, so a menu 180 wide
    // starts at 14. Likewise, bottom() + 5 leaves a gap of 4 pixels. popup() returns at once, and
    // the menu deletes itself when closed.
    menu->popup(mapToGlobal(QPoint(frame.right() + 1 - size.width(), frame.bottom() + 5)));
}

void TSLFileShelfCollectionViewItem::removeAction()
{
    if (m_shelf)
        m_shelf->removeFile(file());
}

void TSLFileShelfCollectionViewItem::moveToNewComparisonAction()
{
    // A static call, so it works even when the tile has no shelf.
    if (const std::shared_ptr<TSFile> file = this->file())
        TSLFileShelfViewController::moveFilesToNewComparison({file});
}

void TSLFileShelfCollectionViewItem::showGitHistory()
{
    if (const std::shared_ptr<TSFile> file = this->file(); file && m_shelf)
        m_shelf->showGitHistoryForFile(file);
}

void TSLFileShelfCollectionViewItem::renameAction()
{
    const std::shared_ptr<TSFile> file = this->file();
    if (!file || !file->resource())
        return;
    // Marks the next editingFinished as the end of a real renaming; without the flag
    // finishRenaming ignores the signal.
    m_renaming = true;
    // Editing starts from the display name with all of it selected, so typing replaces it. The
    // read-only, mouse and focus settings changed below are the ones finishRenaming puts back.
    m_nameField->setText(file->resource()->displayName());
    m_nameField->setReadOnly(false);
    m_nameField->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_nameField->setFocusPolicy(Qt::StrongFocus);
    m_nameField->setFocus(Qt::OtherFocusReason);
    m_nameField->selectAll();
}

// Connected to textEdited, which fires for the user's edits and not for setText, so the correction
// below does not call this again.
void TSLFileShelfCollectionViewItem::nameTextEdited(const QString &text)
{
    bool hadColon = false;
    const QString allowed = TSLFileShelfTexts::withoutColons(text, &hadColon);
    if (!hadColon)
        return;
    const int cursor = m_nameField->cursorPosition();
    m_nameField->setText(allowed);
    // Moves the cursor back by the number of characters taken out. Typing a colon after "ab" in
    // "abc" gives "ab:c" with the cursor at 3; one character goes, and the cursor lands at 2,
    // again after "ab". The lower bound keeps it from going negative.
    m_nameField->setCursorPosition(qMax(0, cursor - int(text.size() - allowed.size())));
    auto *alert = new QMessageBox(QMessageBox::Warning, TSLFileShelfTexts::IllegalCharacterMessage,
                                  TSLFileShelfTexts::IllegalCharacterMessage, QMessageBox::NoButton, window());
    alert->addButton(TSLFileShelfTexts::IllegalCharacterButton, QMessageBox::AcceptRole);
    alert->setInformativeText(TSLFileShelfTexts::IllegalCharacterInformative);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // open() does not block, so this handler returns while the alert is showing, with the field
    // already corrected.
    alert->open();
}

// Runs on Return and on loss of focus, since editingFinished is emitted for both.
void TSLFileShelfCollectionViewItem::finishRenaming()
{
    if (!m_renaming)
        return;
    // Cleared before clearFocus(), which can emit editingFinished again; that inner call then
    // returns at the check above instead of applying the name twice.
    m_renaming = false;
    m_nameField->setReadOnly(true);
    m_nameField->setFocusPolicy(Qt::NoFocus);
    m_nameField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameField->clearFocus();
    const std::shared_ptr<TSFile> file = this->file();
    // If the file has gone in the meantime, the typed name is simply discarded.
    if (file)
        TSLFileShelfTexts::applyTypedDisplayName(file->resource(), m_nameField->text());
    // Fills the field from the resource again, so it shows the name that is actually in force, not
    // the raw text that was typed.
    updateForFile();
}

void TSLFileShelfCollectionViewItem::doubleClickAt(const QPoint &point)
{
    const std::shared_ptr<TSFile> file = this->file();
    // geometry() is in the coordinates of the field's parent, so the point is mapped there before
    // the test.
    const bool onName = m_nameField->geometry().contains(m_nameField->parentWidget()->mapFrom(this, point));
    const bool isGitVersion = file && std::dynamic_pointer_cast<TSGitResource>(file->resource());
    // A double click on the name starts renaming; anywhere else, or on the name of a Git version,
    // it shows the file as B.
    if (onName && !isGitVersion)
        renameAction();
    else
        bButtonAction();
}

void TSLFileShelfCollectionViewItem::mousePressEvent(QMouseEvent *event)
{
    // Only a plain left press can begin a drag. A Control click and other context clicks are left
    // out, and the base class receives the event in either case.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier) && !isContextClick(event)) {
        m_pressed = true;
        m_pressPosition = event->position().toPoint();
    }
    TSLContextClickView::mousePressEvent(event);
}

void TSLFileShelfCollectionViewItem::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: from (10, 10) to (16, 15) it is 6 + 5 = 11, which
    // starts a drag at a threshold of 10. Smaller movements still count as part of a click, and
    // none starts a drag while the name is being edited.
    if (m_pressed && !m_renaming && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // One press starts at most one drag; later moves with the button still held go to the base
        // class.
        m_pressed = false;
        // The drag runs its own loop, during which the shelf may rebuild its
        // tiles: it starts from the event loop, not inside this tile's handler.
        if (QPointer<TSLFileShelfViewController> shelf = m_shelf) {
            // The file and a picture of the tile are captured now, because the tile may no longer
            // exist when the call runs. The shelf is held by a guarded pointer and tested again at
            // that point.
            QMetaObject::invokeMethod(
                shelf,
                [shelf, file = file(), image = grab()] {
                    if (shelf)
                        shelf->beginDraggingFile(file, image);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TSLFileShelfCollectionViewItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press as this event, so the first press is forgotten here and a small
    // movement after a double click does not become a drag.
    m_pressed = false;
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
        doubleClickAt(event->position().toPoint());
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TSLFileShelfCollectionViewItem::contextMenuEvent(QContextMenuEvent *event)
{
    // The same menu as the gear button's, opened at the place of the request instead of under the
    // gear.
    QMenu *menu = contextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TSLFileShelfCollectionViewItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The letters' colours are written into their style sheets as fixed values, so they do not
    // follow a new palette until the sheets are built again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateDisplay();
}

void TSLFileShelfCollectionViewItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Delivers the icon that updateForFile held back while the tile was hidden.
    showPendingIcon();
}

void TSLFileShelfCollectionViewItem::showPendingIcon()
{
    // Null once the icon has been delivered, so showing the tile again does not render it a second
    // time.
    if (m_pendingIcon.isNull())
        return;
    // The size matches the icon view's fixed 24 by 24.
    m_iconView->setPixmap(m_pendingIcon.pixmap(24, 24));
    m_pendingIcon = QIcon();
}
