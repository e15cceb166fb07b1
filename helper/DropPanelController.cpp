#include "DropPanelController.h"

#include "DropHandler.h"
#include "HoverButton.h"
#include "PLTintedPixmap.h"
#include "PasteboardItem.h"
#include "X11WindowPosition.h"

#include <QBuffer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// The panel's background: a translucent rounded fill in place of a blurred
// material, which the desktops here do not offer to a window. A press on it
// moves the panel.
class DropPanelBackgroundWidget : public QWidget
{
public:
    DropPanelBackgroundWidget()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true);
        setWindowTitle(QStringLiteral("Tessellarium Lantern"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Window);
        fill.setAlphaF(0.92);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            DropView::startMovingWindowOf(this);
    }
};

const QString PicturePath = QStringLiteral(":/lantern/StatusItemIcon.svg");
// The outline colour in the picture's file; the panel draws the outline in its own.
const QByteArray PictureOutlineColour = QByteArrayLiteral("#5a6b7a");
constexpr int PictureSize = 48;
// The outline's share of the label colour over the panel's background: a
// secondary label's weight, which reads at well over 4.5:1 in either appearance.
constexpr double PictureOutlineWeight = 0.65;

QColor blended(const QColor &over, const QColor &under, double weight)
{
    return QColor::fromRgbF(over.redF() * weight + under.redF() * (1 - weight),
                            over.greenF() * weight + under.greenF() * (1 - weight),
                            over.blueF() * weight + under.blueF() * (1 - weight));
}

// The picture with its outline in the colour: the file's fixed grey was made
// for a light background and fades into a dark one.
QPixmap panelPicture(const QColor &outline, qreal ratio)
{
    QFile file(PicturePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    svg.replace(PictureOutlineColour, outline.name().toLatin1());
    QBuffer buffer(&svg);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(QSize(PictureSize, PictureSize) * ratio);
    QPixmap picture = QPixmap::fromImage(reader.read());
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// The theme's symbolic icon in the label colour: symbolic icons come drawn
// dark, for light backgrounds only.
QIcon labelIcon(const QIcon &icon, QSize size, qreal ratio, const QColor &label)
{
    return QIcon(PLTintedPixmap(icon.pixmap(size, ratio), label));
}

} // namespace

DropPanelController::DropPanelController(PLUserDefaults &defaults, MenuFactory menuFactory, CloseAction closeAction,
                                         DropPanelStateMachine::FileDragMonitorFactory monitorFactory, QObject *parent)
    : QObject(parent)
    , m_menuFactory(std::move(menuFactory))
    , m_closeAction(std::move(closeAction))
{
    m_stateMachine = std::make_unique<DropPanelStateMachine>(
        defaults, [this]() -> DropPanelWindow * { return window() ? this : nullptr; }, std::move(monitorFactory));
}

DropPanelController::~DropPanelController()
{
    m_stateMachine.reset();
    if (m_dropView)
        m_dropView->setAcceptDrops(false);
}

QWidget *DropPanelController::window()
{
    if (!m_dropPanel) {
        m_dropPanel = std::make_unique<DropPanelBackgroundWidget>();
        windowDidLoad();
    }
    return m_dropPanel.get();
}

QWidget *DropPanelController::loadedWindow() const
{
    return m_dropPanel.get();
}

DropView *DropPanelController::dropView() const
{
    return m_dropView.data();
}

HoverButton *DropPanelController::closeButton() const
{
    return m_closeButton.data();
}

HoverButton *DropPanelController::menuButton() const
{
    return m_menuButton.data();
}

// In the bottom right corner of the screen's free area, beside the
// application's centred windows rather than over their line numbers, labels
// and menus along the left and top.
static QPoint defaultPanelOrigin(int panelSize)
{
    constexpr int ScreenEdgeMargin = 4;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return {area.right() + 1 - ScreenEdgeMargin - panelSize, area.bottom() + 1 - ScreenEdgeMargin - panelSize};
}

void DropPanelController::windowDidLoad()
{
    QWidget *panel = m_dropPanel.get();
    panel->resize(PanelSize, PanelSize);
    panel->move(defaultPanelOrigin(PanelSize));

    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);

    m_dropView = new DropView(panel);
    m_dropView->setDelegate(this);
    layout->addWidget(m_dropView, 0, 0, 3, 3);

    // The decorative picture takes neither drops nor clicks: a press on it moves the panel.
    m_imageView = new QLabel(m_dropView);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setAcceptDrops(false);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *dropLayout = new QGridLayout(m_dropView);
    dropLayout->addWidget(m_imageView, 0, 0, Qt::AlignCenter);

    m_closeButton = new HoverButton({}, {}, panel);
    m_closeButton->setToolTip(QStringLiteral("Close"));
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (m_closeAction)
            m_closeAction();
    });
    layout->addWidget(m_closeButton, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    m_menuButton = new HoverButton({}, {}, panel);
    m_menuButton->setToolTip(QStringLiteral("Menu"));
    connect(m_menuButton, &QToolButton::clicked, this, &DropPanelController::showMenu);
    layout->addWidget(m_menuButton, 0, 2, Qt::AlignRight | Qt::AlignTop);
    m_closeButton->raise();
    m_menuButton->raise();
    setButtonTint(QuaternaryLabelAlpha);
    updateColours();
    // The appearance can change while the panel exists.
    panel->installEventFilter(this);
}

void DropPanelController::updateColours()
{
    QWidget *panel = m_dropPanel.get();
    const QPalette &palette = panel->palette();
    const qreal ratio = panel->devicePixelRatioF();
    const QColor label = palette.color(QPalette::WindowText);
    m_imageView->setPixmap(panelPicture(blended(label, palette.color(QPalette::Window), PictureOutlineWeight), ratio));
    const auto themed = [&](HoverButton *button, const char *symbolic, const char *alternate) {
        const QSize size = button->iconSize();
        button->setImages(labelIcon(QIcon::fromTheme(QLatin1String(symbolic)), size, ratio, label),
                          labelIcon(QIcon::fromTheme(QLatin1String(alternate)), size, ratio, label));
    };
    themed(m_closeButton, "window-close-symbolic", "window-close");
    themed(m_menuButton, "open-menu-symbolic", "open-menu");
}

QMenu *DropPanelController::buttonMenu()
{
    if (!m_buttonMenu && m_menuFactory && window())
        m_buttonMenu = m_menuFactory(m_dropPanel.get());
    return m_buttonMenu.data();
}

void DropPanelController::showMenu()
{
    QMenu *menu = buttonMenu();
    if (!menu || !m_menuButton)
        return;
    menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
}

void DropPanelController::setButtonTint(double alpha)
{
    for (HoverButton *button : {m_closeButton.data(), m_menuButton.data()}) {
        if (!button)
            continue;
        // Symbolic icons carry no colour of their own: the label colour's
        // weight shows as the button's opacity.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(button);
            button->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
}

bool DropPanelController::draggingEnteredForDropView(DropView &, Qt::DropActions possibleActions)
{
    m_stateMachine->handle(DropPanelStateMachine::Input::FileDragEntered);
    return possibleActions.testFlag(Qt::CopyAction);
}

void DropPanelController::draggingExitedForDropView(DropView &)
{
    m_stateMachine->handle(DropPanelStateMachine::Input::FileDragExited);
}

void DropPanelController::draggingEndedForDropView(DropView &)
{
    m_stateMachine->handle(DropPanelStateMachine::Input::FileDragEnded);
}

bool DropPanelController::performDragOperationForDropView(DropView &, const QMimeData &data)
{
    return DropHandler::shared().performDragOperation({PasteboardItem::fromMimeData(data)});
}

void DropPanelController::mousePointerEnteredForDropView(DropView &)
{
    setButtonTint(TertiaryLabelAlpha);
}

void DropPanelController::mousePointerExitedForDropView(DropView &)
{
    setButtonTint(QuaternaryLabelAlpha);
}

bool DropPanelController::isVisible() const
{
    return m_dropPanel && m_dropPanel->isVisible();
}

QRect DropPanelController::frame() const
{
    return m_dropPanel ? m_dropPanel->frameGeometry() : QRect();
}

void DropPanelController::setFrameOrigin(QPoint origin)
{
    if (m_dropPanel)
        m_dropPanel->move(origin);
}

void DropPanelController::orderFront()
{
    if (!m_dropPanel)
        return;
    m_shownOrigin = m_dropPanel->geometry().topLeft();
    m_dropPanel->show();
    m_confirmPositionWhenExposed = true;
    m_dropPanel->windowHandle()->installEventFilter(this);
}

bool DropPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && m_dropPanel && watched == m_dropPanel.get())
        updateColours();
    if (event->type() == QEvent::Expose && m_confirmPositionWhenExposed && m_dropPanel
        && watched == m_dropPanel->windowHandle() && m_dropPanel->windowHandle()->isExposed()) {
        m_confirmPositionWhenExposed = false;
        confirmPosition();
    }
    return QObject::eventFilter(watched, event);
}

// Qt reads a shown window's place when it learns that the window manager
// moved it, and can read it while the manager is still framing the window
// (the frame's corner, often 0,0): drops would then be placed against the
// wrong spot and miss the panel. Once the panel is on screen, its place is
// asked of the X server: Qt is told where it really is, and a panel that is
// not where it was shown goes there, so that it never shows off its place.
void DropPanelController::confirmPosition()
{
    const std::optional<QPoint> actual = x11WindowPosition(*m_dropPanel->windowHandle());
    const QPoint known = m_dropPanel->geometry().topLeft();
    if (!actual || (*actual == m_shownOrigin && known == m_shownOrigin))
        return;
    m_dropPanel->move(m_dropPanel->frameGeometry().topLeft() + (*actual - known));
    // Sent to the X server even where Qt already counted the panel at its place.
    m_dropPanel->move(m_shownOrigin);
}

void DropPanelController::orderOut()
{
    if (m_dropPanel)
        m_dropPanel->hide();
}
