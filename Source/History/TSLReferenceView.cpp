/*
 * Turns a Git reference name into a painted chip. setRefName() splits the name into kind, title
 * and icon; the kind supplies the body colour, from which the fill, the text colour and the icon's
 * tint are derived. The icon is kept as a ready-tinted pixmap, so a change of colour or size has
 * to go through applyForegroundColors(), while fill and text colour are worked out at each paint.
 * sizeHint() and paintEvent() both lay out insets, icon, title and parameter, so a change to the
 * layout in one needs the same change in the other.
 */
#include "TSLReferenceView.h"

#include "TSLFileURLMenuEntries.h"

#include "TSLHexUtils.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString ReferenceRefsPrefix = QStringLiteral("refs/");
const QString ReferenceHeadsPrefix = QStringLiteral("heads/");
const QString ReferenceRemotesPrefix = QStringLiteral("remotes/");
const QString ReferenceTagsPrefix = QStringLiteral("tags/");

// Takes the name by value because remove() edits the string in place. It drops the prefix wherever
// it occurs, so "heads/fix/heads/a" without "heads/" becomes "fix/a".
QString referenceWithout(QString name, const QString &prefix)
{
    return name.remove(prefix);
}

} // namespace

TSLReferenceView::Display TSLReferenceView::displayForRefName(const QString &refName, const QString &remotePrefix)
{
    const QString name = referenceWithout(refName, ReferenceRefsPrefix);
    // With the remote prefix "origin", "refs/remotes/origin/dev" is a remote branch titled "dev";
    // with an empty one the title is "origin/dev". With "upstream" no row matches, and it becomes
    // another reference titled "remotes/origin/dev".
    const QString remote
        = remotePrefix.isEmpty() ? ReferenceRemotesPrefix : ReferenceRemotesPrefix + remotePrefix + QLatin1Char('/');
    // The prefixes are held by reference, so the strings they name, the local one for the remote
    // included, must outlive the loop below.
    const struct
    {
        const QString &prefix;
        Kind kind;
        const char *icon;
    } rows[] = {
        {WorktreePrefix, Worktree, "History/arrow.trianglehead.branch.right"},
        {ReferenceHeadsPrefix, LocalBranch, "History/Head"},
        {remote, RemoteBranch, "History/Remote"},
        {ReferenceTagsPrefix, Tag, "History/Tag"},
    };
    for (const auto &row : rows) {
        if (name.startsWith(row.prefix))
            return {row.kind, referenceWithout(name, row.prefix), QString::fromLatin1(row.icon)};
    }
    // Names such as "HEAD" or "refs/stash" end here, and so does an empty name. NoKind is never
    // returned; it belongs to a chip whose name was not set yet.
    return {OtherReference, name, QStringLiteral("History/Head")};
}

QColor TSLReferenceView::colorForKind(Kind kind)
{
    switch (kind) {
    case Worktree:
        return systemColor(TSSystemColor::Purple);
    case LocalBranch:
        return systemColor(TSSystemColor::Mint);
    case RemoteBranch:
        return systemColor(TSSystemColor::Teal);
    case Tag:
        return QColor::fromHsvF(0.706f, 0.52f, 0.95f, 1.0f);
    case OtherReference:
        return systemColor(TSSystemColor::Blue);
    case NoKind:
        break;
    }
    // Reached for NoKind. The alpha of 0.75 counts where the colour itself is used, as for the
    // glass tint; fillColor() replaces it with its own.
    QColor red = systemColor(TSSystemColor::Red);
    red.setAlphaF(0.75f);
    return red;
}

TSLReferenceView::TSLReferenceView(QWidget *parent)
    : TSLGlassChip(parent)
{
    setControlSize(TSLControlSizeSmall);
    // Has to follow setControlSize(), which sets the radius to 5.
    m_cornerRadius = 6;
    applyForegroundColors();
    updateCompressionBehavior();
}

void TSLReferenceView::setRefName(const QString &refName)
{
    if (refName == m_refName)
        return;
    m_refName = refName;
    m_display = displayForRefName(refName, m_remotePrefix);
    // A colour given through setBackgroundColor() lasts only until the name changes, so it must be
    // set after the name. It is cleared before the icon is tinted, since the tint is mixed from
    // the background colour.
    m_backgroundColor = QColor();
    applyForegroundColors();
    updateCompressionBehavior();
    updateGeometry();
    updateToolTip();
    update();
}

void TSLReferenceView::setCustomParameter(const QString &parameter)
{
    if (parameter == m_customParameter)
        return;
    m_customParameter = parameter;
    updateGeometry();
    updateToolTip();
    update();
}

void TSLReferenceView::updateToolTip()
{
    // Shows the full name, which the chip itself shortens: "refs/heads/main" with the parameter
    // "~2" reads "refs/heads/main~2".
    setToolTip(m_customParameter.isEmpty() ? m_refName : m_refName + m_customParameter);
}

void TSLReferenceView::setControlSize(int controlSize)
{
    m_controlSize = controlSize;
    m_titleFont = chipFontForControlSize(controlSize, QFont::Medium);
    m_parameterFont = chipFontForControlSize(controlSize, QFont::Light);
    // Overwrites any earlier radius, so setCornerRadius() has to be called after this method.
    m_cornerRadius = 5;
    applyForegroundColors();
    updateGeometry();
    update();
}

void TSLReferenceView::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

// With iconSide() this gives the least height of a chip with an icon: 11 + 2 × 1.5 = 14 for small,
// 9 + 2 × 2 = 13 for mini and 13 + 2 × 2.5 = 18 for the other sizes.
double TSLReferenceView::verticalInset() const
{
    return m_controlSize == TSLControlSizeSmall ? 1.5 : m_controlSize == TSLControlSizeMini ? 2 : 2.5;
}

double TSLReferenceView::stackSpacing() const
{
    return m_controlSize == TSLControlSizeSmall ? 2 : m_controlSize == TSLControlSizeMini ? 1 : 3;
}

int TSLReferenceView::iconSide() const
{
    return m_controlSize == TSLControlSizeSmall ? 11 : m_controlSize == TSLControlSizeMini ? 9 : 13;
}

void TSLReferenceView::setMaximumWidth(double maximumWidth)
{
    // Compared with the last accepted width, so a run of small steps takes effect once together
    // they exceed 0.5.
    if (std::abs(maximumWidth - m_maximumWidth) <= 0.5)
        return;
    m_maximumWidth = maximumWidth;
    updateCompressionBehavior();
    updateGeometry();
}

void TSLReferenceView::setCompressibleInTitlebar(bool compressible)
{
    if (compressible == m_compressibleInTitlebar)
        return;
    m_compressibleInTitlebar = compressible;
    updateCompressionBehavior();
    updateGeometry();
}

void TSLReferenceView::updateCompressionBehavior()
{
    // Under pressure the title gives way (shortened in the middle); the icon never does.
    setSizePolicy(isCompressible() ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The base class is named because this class hides setMaximumWidth() with its own. The else
    // branch lifts a limit set earlier, which would otherwise stay on the widget.
    if (m_maximumWidth > 0)
        QWidget::setMaximumWidth(int(std::floor(m_maximumWidth)));
    else
        QWidget::setMaximumWidth(QWIDGETSIZE_MAX);
}

QColor TSLReferenceView::backgroundColor() const
{
    // An invalid colour means that none is set, so passing QColor() to setBackgroundColor() brings
    // the kind's colour back.
    if (m_customBackgroundColor.isValid())
        return m_customBackgroundColor;
    return m_backgroundColor.isValid() ? m_backgroundColor : colorForKind(m_display.kind);
}

void TSLReferenceView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    // The icon's pixmap has the old colour baked in, so a repaint alone would leave it unchanged.
    applyForegroundColors();
    update();
}

bool TSLReferenceView::isDarkAppearance() const
{
    return isDark();
}

QColor TSLReferenceView::foregroundColor() const
{
    if (m_customForegroundColor.isValid())
        return m_customForegroundColor;
    const QColor label = palette().color(QPalette::WindowText);
    if (!rendersAsActive())
        return label;
    const QColor background = backgroundColor();
    if (!background.isValid() || !label.isValid())
        return label;
    const QColor mixed = blendedColor(label, 0.8, background);
    return isDarkAppearance() ? blendedColor(mixed, 0.33, Qt::white) : blendedColor(mixed, 0.5, Qt::black);
}

QColor TSLReferenceView::fillColor() const
{
    QColor base = backgroundColor().toRgb();
    if (!rendersAsActive()) {
        const QColor hsv = base.toHsv();
        base = QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF() * 0.5f, hsv.valueF(), hsv.alphaF());
    }
    // An inactive chip ends at 0.55 × 0.7 = 0.385 when mini and at 0.45 × 0.7 = 0.315 otherwise.
    double alpha = m_controlSize == TSLControlSizeMini ? 0.55 : 0.45;
    if (!rendersAsActive())
        alpha *= 0.7;
    base.setAlphaF(float(alpha));
    return isMouseDown() ? blendedColor(base, 0.2, Qt::black) : base;
}

void TSLReferenceView::applyForegroundColors()
{
    // Without an icon name the old pixmap must go, because paintEvent() decides by the pixmap
    // whether to draw an icon and leave room for it.
    if (m_display.iconImageName.isEmpty()) {
        m_icon = QPixmap();
        return;
    }
    m_icon = TSLSymbolImage::pixmapForSymbol(m_display.iconImageName, iconSide(), foregroundColor());
}

void TSLReferenceView::setLink(const QUrl &url, const QString &hostName)
{
    m_refURL = url;
    m_remoteName = hostName;
    update();
}

QMenu *TSLReferenceView::contextMenu()
{
    // The menu has no parent and passes to the caller. Its actions capture copies of the title and
    // the URL, so they keep working on the reference it was opened for even if the chip is given
    // another name meanwhile.
    auto *menu = new QMenu(MenuTitle);
    QFont small = menu->font();
    small.setPointSizeF(systemFontSizeForControlSize(TSLControlSizeSmall));
    menu->setFont(small);
    const QString title = m_display.title;
    QAction *copy = menu->addAction(CopyNameTitle, menu, [title] { TS_writeToPasteboard(title); });
    copy->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("document.on.document")));
    if (!m_representedFileURL.isEmpty()) {
        const QList<QAction *> entries = defaultMenuEntries(m_representedFileURL, menu);
        if (!entries.isEmpty()) {
            menu->addSeparator();
            menu->addActions(entries);
        }
    }
    if (!m_refURL.isEmpty()) {
        menu->addSeparator();
        // The format is copied first because replace() changes the string it is called on.
        const QString itemTitle
            = m_remoteName.isEmpty() ? RemoteTitle : QString(OpenInFormat).replace(QLatin1String("%@"), m_remoteName);
        const QUrl url = m_refURL;
        QAction *open = menu->addAction(itemTitle, menu, [url] { openChipWebLink(url); });
        open->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("globe")));
    }
    // The folder's commands may themselves end in a separator, which would be left dangling when
    // no web item follows.
    while (!menu->actions().isEmpty() && menu->actions().constLast()->isSeparator())
        menu->removeAction(menu->actions().constLast());
    return menu;
}

// For a small chip with an icon, a title 31 wide and a parameter 12 wide, the width is 8 + 11 +
// (31 + 2) + (12 + 2) = 66; a maximum width of 60 cuts that to 60. The height is that of the
// tallest part plus both insets.
QSize TSLReferenceView::sizeHint() const
{
    const double inset = verticalInset();
    double width = 2 * HorizontalInset;
    double height = 2 * inset;
    const bool hasIcon = !m_display.iconImageName.isEmpty();
    if (hasIcon) {
        width += iconSide();
        height += iconSide();
    }
    const QFontMetricsF titleMetrics(m_titleFont);
    if (!m_display.title.isEmpty()) {
        width += std::ceil(titleMetrics.horizontalAdvance(m_display.title));
        height = std::max(std::ceil(titleMetrics.height()) + 2 * inset, height);
        if (hasIcon)
            width += stackSpacing();
    }
    if (!m_customParameter.isEmpty()) {
        const QFontMetricsF parameterMetrics(m_parameterFont);
        width += std::ceil(parameterMetrics.horizontalAdvance(m_customParameter));
        if (!m_display.title.isEmpty() || hasIcon)
            width += stackSpacing();
        height = std::max(std::ceil(parameterMetrics.height()) + 2 * inset, height);
    }
    if (m_maximumWidth > 0)
        width = std::min(width, m_maximumWidth);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize TSLReferenceView::minimumSizeHint() const
{
    if (!isCompressible())
        return sizeHint();
    const double icon = m_display.iconImageName.isEmpty() ? 0 : iconSide() + stackSpacing();
    // A small chip with an icon can shrink to 8 + 13 + 30 = 51. The smaller of the two widths is
    // taken so that a chip with a short title does not demand more than its natural size.
    return QSize(int(std::ceil(std::min(2 * HorizontalInset + icon + MinimumTitleWidth, double(sizeHint().width())))),
                 sizeHint().height());
}

void TSLReferenceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool active = rendersAsActive();
    // The glass keeps these values between paints, so they are all refreshed before the body is
    // drawn.
    glass().setFillColor(fillColor());
    glass().setTintColor(backgroundColor());
    glass().setCornerRadius(m_cornerRadius);
    glass().setRimWidth(m_controlSize == TSLControlSizeMini ? 0.75 : 1.0);
    glass().setActive(active);
    glass().setDark(isDarkAppearance());
    paintChipBody(painter, grayColor(0, 0.25), m_cornerRadius);

    const QColor foreground = foregroundColor();
    double x = HorizontalInset;
    double right = width() - HorizontalInset;
    if (!m_icon.isNull()) {
        const int side = iconSide();
        painter.setOpacity(active ? 1.0 : 0.65);
        painter.drawPixmap(QRectF(x, (height() - side) / 2.0, side, side), m_icon, QRectF(m_icon.rect()));
        x += side + stackSpacing();
    }
    double parameterWidth = 0;
    if (!m_customParameter.isEmpty())
        parameterWidth = std::ceil(QFontMetricsF(m_parameterFont).horizontalAdvance(m_customParameter));
    // The parameter keeps its full width and the title takes what is left. In a small chip 80 wide
    // with an icon and a parameter 12 wide, the title starts at 17 and gets 76 - 17 - 14 = 45. The
    // lower bound of 0 covers chips too narrow for any title.
    const double titleRoom = std::max(0.0, right - x - (parameterWidth > 0 ? parameterWidth + stackSpacing() : 0));
    if (!m_display.title.isEmpty()) {
        const QFontMetricsF metrics(m_titleFont);
        const double natural = std::ceil(metrics.horizontalAdvance(m_display.title));
        const double titleWidth = std::min(natural, titleRoom);
        // A chip that is not compressible keeps its whole title here, and the clip below cuts off
        // what does not fit.
        const QString shown = isCompressible() && natural > titleRoom
            ? metrics.elidedText(m_display.title, Qt::ElideMiddle, titleRoom)
            : m_display.title;
        painter.setOpacity(active ? 0.9 : 0.65);
        painter.setFont(m_titleFont);
        painter.setPen(foreground);
        painter.setClipRect(QRectF(x, 0, titleWidth, height()));
        painter.drawText(QRectF(x, 0, natural, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // The parameter lies to the right of the title's clip and would not show if the clip
        // stayed on.
        painter.setClipping(false);
        x += titleWidth + stackSpacing();
    }
    if (parameterWidth > 0) {
        painter.setOpacity(active ? 0.8 : 0.55);
        painter.setFont(m_parameterFont);
        painter.setPen(foreground);
        painter.drawText(QRectF(x, 0, parameterWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_customParameter);
    }
}
