/*
 * Draws one step of a path as icon, title and chevron, and turns mouse presses into clicked() or a
 * file drag. The constructors differ in where title and URL come from and meet in setUp(), which
 * derives icon and tooltip from the URL; without a URL there is no icon and presses are ignored.
 * The size hints and paintEvent() add up the same insets and widths and must change together.
 * Hover is a progress from 0 to 1 that fades the background and the chevron, while a press on the
 * icon waits on a timer so that movement can make it a drag.
 */
#include "TSLPathComponentView.h"

#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QStorageInfo>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

#include <fcntl.h>
#include <poll.h>

namespace {

constexpr int kComponentSideInset = 2;
constexpr int kComponentIconSize = 15;
constexpr int kComponentSpacing = 2;
constexpr int kComponentChevronWidth = 7;
// Enough for a few letters and the ellipsis: narrower, a component gives way instead.
constexpr int kComponentLeastTitleWidth = 40;
constexpr double kComponentCornerRadius = 5.5;
constexpr int kComponentIconPressDelay = 300;
constexpr int kComponentDragDistance = 3;
constexpr int kComponentHoverDuration = 200;

} // namespace

namespace {

// The roots of the mounted volumes and their names. Listing the volumes
// parses the whole mount table, and a path bar asks about every component of
// two paths while a window opens, so the roots are read again only once the
// kernel reports that the mount table changed (an open mountinfo file polls
// as changed after any mount or unmount since its last poll).
QHash<QString, QString> pathComponentMountedVolumes()
{
    // The lock covers these statics; callers get their own copy of the hash and read it without
    // the lock.
    static QMutex guard;
    static int mountTable = -2;
    static QHash<QString, QString> namesByRoot;
    static bool hasRoots = false;
    const QMutexLocker locker(&guard);
    // -2 means not tried yet, while a failed open leaves -1 and makes every call read the volumes
    // again. The descriptor stays open because the kernel tracks changes for each open file.
    if (mountTable == -2)
        mountTable = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    bool changed = !hasRoots || mountTable < 0;
    if (mountTable >= 0) {
        pollfd watch{mountTable, POLLPRI, 0};
        // The zero timeout asks without waiting. Polling before the read below means that a mount
        // coming in between is reported by the next poll rather than lost.
        if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLERR | POLLPRI)))
            changed = true;
    }
    if (changed) {
        namesByRoot.clear();
        for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
            namesByRoot.insert(QDir::cleanPath(volume.rootPath()), volume.name());
        hasRoots = true;
    }
    return namesByRoot;
}

} // namespace

bool TSLURLIsVolume(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    // cleanPath() drops a trailing slash, so /mnt/data/ matches the stored root /mnt/data.
    const QString path = QDir::cleanPath(url.toLocalFile());
    return path == QLatin1String("/") || pathComponentMountedVolumes().contains(path);
}

TSLPathComponentView::TSLPathComponentView(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setUp();
}

TSLPathComponentView::TSLPathComponentView(const TSLPathTitle &title, const QUrl &fileURL, QWidget *parent)
    : QWidget(parent)
    , m_fileURL(fileURL)
    , m_title(title)
    , m_isLastComponent(true)
{
    setUp();
}

TSLPathComponentView::TSLPathComponentView(const QUrl &fileURL, bool lastComponent, QWidget *parent)
    : QWidget(parent)
    , m_fileURL(fileURL)
    , m_title(titleForFileURL(fileURL))
    , m_isLastComponent(lastComponent)
{
    setUp();
}

QString TSLPathComponentView::titleForFileURL(const QUrl &url)
{
    // Without cleanPath() a folder such as /srv/data/ would have an empty fileName() instead of
    // "data".
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (TSLURLIsVolume(url)) {
        const QString label = pathComponentMountedVolumes().value(path);
        if (!label.isEmpty())
            return label;
        // An unlabelled volume is named by its last path part, except the root, whose fileName()
        // would be empty.
        return path == QLatin1String("/") ? path : QFileInfo(path).fileName();
    }
    return QFileInfo(path).fileName();
}

QIcon TSLPathComponentView::iconForFileURL(const QUrl &url)
{
    if (url.isEmpty())
        return {};
    // Volumes are tested first because their URLs may end in a slash too; for the rest, that slash
    // alone marks a folder.
    if (TSLURLIsVolume(url))
        return TSLSymbolImage::iconForSymbol(QStringLiteral("internaldrive.fill"));
    if (url.path().endsWith(QLatin1Char('/')))
        return TSLSymbolImage::iconForSymbol(QStringLiteral("folder.fill"));
    return QFileIconProvider().icon(QFileInfo(url.toLocalFile()));
}

void TSLPathComponentView::setUp()
{
    m_icon = iconForFileURL(m_fileURL);
    // Decided by the URL, not by whether an icon was found, so the room set aside for it stays the
    // same when setIcon() replaces it.
    m_hasIcon = !m_fileURL.isEmpty();
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(m_fileURL.isLocalFile() ? QDir::toNativeSeparators(m_fileURL.toLocalFile()) : QString());
    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setDuration(kComponentHoverDuration);
    m_hoverAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverProgress = value.toDouble();
        update();
    });
    m_delayedAction = new QTimer(this);
    m_delayedAction->setSingleShot(true);
    m_delayedAction->setInterval(kComponentIconPressDelay);
    connect(m_delayedAction, &QTimer::timeout, this, &TSLPathComponentView::sendDelayedAction);
}

void TSLPathComponentView::setIcon(const QIcon &icon)
{
    // Without a URL there is no room for an icon. The cache key check spares a repaint when the
    // same icon comes again.
    if (!m_hasIcon || icon.cacheKey() == m_icon.cacheKey())
        return;
    m_icon = icon;
    update();
}

void TSLPathComponentView::setHover(bool hover, bool animated)
{
    // A call for the state already set does nothing, even while its fade is running.
    if (m_hover == hover)
        return;
    m_hover = hover;
    m_hoverAnimation->stop();
    if (!animated) {
        m_hoverProgress = hover ? 1 : 0;
        update();
        return;
    }
    // Starts from the progress reached, so turning back at 0.6 fades from 0.6 to 0 without a jump.
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hover ? 1.0 : 0.0);
    m_hoverAnimation->start();
}

void TSLPathComponentView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

QAction *TSLPathComponentView::overflowMenuItem(QObject *parent) const
{
    auto *item = new QAction(m_icon, m_title.string(), parent);
    // The URL travels as the action's data, so whoever handles the menu can tell which component
    // was chosen.
    item->setData(m_fileURL);
    return item;
}

// The desktop's own interface font: the small system size is given in
// pixels, which as points drew the titles larger than the text around them.
QFont TSLPathComponentView::titleFont() const
{
    return font();
}

// The runs side by side on one baseline; a title too long for the room is
// cut at its tail in the item's font, as a plain one would be.
void TSLPathComponentView::drawTitle(QPainter &painter, const QRect &titleRect, const QColor &textColor) const
{
    const QFont base = titleFont();
    const QFontMetrics baseMetrics(base);
    // Centres the base font's line: in a 22 px row, a height of 16 and an ascent of 12 put the
    // baseline at 3 + 12 = 15. Every run sits on it, whatever its own font.
    const int baseline = titleRect.top() + (titleRect.height() - baseMetrics.height()) / 2 + baseMetrics.ascent();
    if (m_title.width(base) > titleRect.width()) {
        painter.setFont(base);
        painter.setPen(textColor);
        painter.drawText(titleRect.left(), baseline,
                         baseMetrics.elidedText(m_title.string(), Qt::ElideRight, titleRect.width()));
        return;
    }
    int x = titleRect.left();
    for (const TSLPathTitle::Run &run : m_title.runs()) {
        const QFont font = TSLPathTitle::fontForStyle(run.style, base);
        painter.setFont(font);
        // Highlighted, every run takes the highlight's text colour.
        painter.setPen(m_highlighted ? textColor : TSLPathTitle::colorForStyle(run.style, textColor));
        painter.drawText(x, baseline, run.text);
        x += QFontMetrics(font).horizontalAdvance(run.text);
    }
}

int TSLPathComponentView::chevronWidth() const
{
    return kComponentChevronWidth;
}

QRect TSLPathComponentView::iconRect() const
{
    if (!m_hasIcon)
        return {};
    return QRect(kComponentSideInset, (height() - kComponentIconSize) / 2, kComponentIconSize, kComponentIconSize);
}

QSize TSLPathComponentView::sizeHint() const
{
    const int iconWidth = m_hasIcon ? kComponentIconSize + kComponentSpacing : 0;
    // With an icon and a title 50 wide the sum is 4 + 17 + 51 + 2 + 7 = 81, which leaves
    // paintEvent() 51 for the title. The spare pixel helps keep it from being cut.
    const int titleWidth = m_title.width(titleFont()) + 1;
    return QSize(2 * kComponentSideInset + iconWidth + titleWidth + kComponentSpacing + chevronWidth(), 22);
}

QSize TSLPathComponentView::minimumSizeHint() const
{
    const int iconWidth = m_hasIcon ? kComponentIconSize + kComponentSpacing : 0;
    // A title at most 39 wide has the same minimum and preferred width, so TSLPathBarLayout does
    // not shrink it.
    const int titleWidth = qMin(kComponentLeastTitleWidth, m_title.width(titleFont()) + 1);
    return QSize(2 * kComponentSideInset + iconWidth + titleWidth + kComponentSpacing + chevronWidth(), 22);
}

void TSLPathComponentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colors = palette();
    const int chevronRight = width() - kComponentSideInset;
    const QRectF background(0.5, 0.5, width() - 1.0, height() - 1.0);
    if (m_highlighted) {
        QPainterPath rounded;
        rounded.addRoundedRect(background, kComponentCornerRadius, kComponentCornerRadius);
        painter.fillPath(rounded, colors.color(QPalette::Highlight));
    } else if (m_hoverProgress > 0) {
        QColor grey = isDark() ? QColor(Qt::white) : QColor(Qt::black);
        grey.setAlphaF(0.08 * m_hoverProgress);
        QPainterPath rounded;
        rounded.addRoundedRect(background, kComponentCornerRadius, kComponentCornerRadius);
        painter.fillPath(rounded, grey);
    }
    const QColor textColor
        = m_highlighted ? colors.color(QPalette::HighlightedText) : colors.color(QPalette::WindowText);
    const QColor tint = m_highlighted ? colors.color(QPalette::HighlightedText) : secondaryLabelColor();
    int x = kComponentSideInset;
    if (m_hasIcon) {
        m_icon.paint(&painter, iconRect());
        x += kComponentIconSize + kComponentSpacing;
    }
    const int titleRight = chevronRight - chevronWidth() - kComponentSpacing;
    const QRect titleRect(x, 0, qMax(0, titleRight - x), height());
    drawTitle(painter, titleRect, textColor);
    // The last component draws no chevron, though the room for one is still part of its width.
    if (m_isLastComponent)
        return;
    const QRect chevron(chevronRight - chevronWidth(), 0, chevronWidth(), height());
    // The 14 px symbol is centred in a strip 7 wide, so the clip keeps it off the title.
    painter.setClipRect(chevron);
    if (m_hoverProgress < 1) {
        // The two symbols cross-fade: at a progress of 0.25 this one has opacity 0.75 and the
        // other 0.25.
        painter.setOpacity(1 - m_hoverProgress);
        const QPixmap normal = TSLSymbolImage::pixmapForSymbol(QStringLiteral("chevron.compact.right"), 14, tint);
        painter.drawPixmap(chevron.center().x() - 7, chevron.center().y() - 7, 14, 14, normal);
    }
    if (m_hoverProgress > 0) {
        painter.setOpacity(m_hoverProgress);
        const QPixmap popup = TSLSymbolImage::pixmapForSymbol(QStringLiteral("chevron.up.chevron.down"), 8, tint);
        painter.drawPixmap(chevron.center().x() - 4, chevron.center().y() - 4, 8, 8, popup);
    }
}

void TSLPathComponentView::mousePressEvent(QMouseEvent *event)
{
    if (m_fileURL.isEmpty() || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // The right button asks for the same menu, with no drag to wait for.
    if (event->button() == Qt::RightButton) {
        setHighlighted(true);
        emit clicked(this);
        return;
    }
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
    m_pressedOnIcon = iconRect().contains(m_pressPosition);
    // On the icon the press waits, so that a drag can begin first.
    if (m_pressedOnIcon)
        m_delayedAction->start();
    else
        emit clicked(this);
}

void TSLPathComponentView::sendDelayedAction()
{
    // Runs when the icon was held or released without a drag. The timer is no longer active by
    // now, so later movement cannot start one.
    setHighlighted(true);
    emit clicked(this);
}

void TSLPathComponentView::mouseMoveEvent(QMouseEvent *event)
{
    // Plain pointer movement belongs to the bar, which follows it for hover growth.
    if (!m_pressed || !m_pressedOnIcon || !m_delayedAction->isActive()) {
        event->ignore();
        return;
    }
    const QPointF moved = event->position() - QPointF(m_pressPosition);
    // A move of (2, 2) measures 2.83 and is still a press; (3, 0) begins the drag.
    if (std::hypot(moved.x(), moved.y()) < kComponentDragDistance)
        return;
    // Stopped first, or the waiting press would still send clicked() during the drag.
    m_delayedAction->stop();
    m_pressed = false;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setUrls({m_fileURL});
    drag->setMimeData(data);
    // Hover is switched off around grab(), which paints the component into the drag picture, and
    // then put back.
    const bool wasHover = m_hover;
    setHover(false);
    drag->setPixmap(grab());
    setHover(wasHover);
    // Sent before exec(), which does not return until the drag has ended. Copy is the default
    // action, and move is not offered.
    emit dragStarted(this);
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

void TSLPathComponentView::mouseReleaseEvent(QMouseEvent *)
{
    // The timer keeps running, so a short click on the icon still sends clicked() once its delay
    // is over.
    m_pressed = false;
}

void TSLPathComponentView::contextMenuEvent(QContextMenuEvent *event)
{
    // The right-button press has shown the component's menu already; no
    // view around it shows another.
    event->setAccepted(!m_fileURL.isEmpty());
}
