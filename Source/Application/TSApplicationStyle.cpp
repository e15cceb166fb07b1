#include "TSApplicationStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <optional>

namespace {

// A chevron pointing right, left or down, painted at whatever size the
// button asks for in the palette's text colour: no image file behind it.
class TSOverflowArrowIconEngine : public QIconEngine
{
public:
    enum class Direction { Right, Left, Down };

    explicit TSOverflowArrowIconEngine(Direction direction)
        : m_direction(direction)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QApplication::palette();
        QColor colour
            = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
        if (mode == QIcon::Selected)
            colour = palette.color(QPalette::HighlightedText);
        // Two chevrons, each half the rectangle's shorter side high.
        const qreal side = std::min(rect.width(), rect.height());
        const qreal half = side / 4;
        QPainterPath path;
        for (const qreal offset : {-half / 2 - 0.5, half / 2 + 0.5}) {
            path.moveTo(-half / 2 + offset, -half);
            path.lineTo(half / 2 + offset, 0);
            path.lineTo(-half / 2 + offset, half);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(rect).center());
        painter->rotate(m_direction == Direction::Right ? 0 : m_direction == Direction::Down ? 90 : 180);
        painter->setPen(QPen(colour, std::max<qreal>(1.0, side / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap drawn(size);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return drawn;
    }

    QIconEngine *clone() const override { return new TSOverflowArrowIconEngine(m_direction); }

private:
    Direction m_direction;
};

// A standard icon of the base style, asked of it only when first drawn or
// measured: the base styles read their icons from image files, which loads
// every image format plug-in, and most icons (menus, dialogs) are never
// drawn in a run. Resolved from the application's style at that moment.
class TSDeferredStandardIconEngine : public QIconEngine
{
public:
    explicit TSDeferredStandardIconEngine(QStyle::StandardPixmap standardIcon)
        : m_standardIcon(standardIcon)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        resolved().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return resolved().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return resolved().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return resolved().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return resolved().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new TSDeferredStandardIconEngine(m_standardIcon); }

private:
    const QIcon &resolved()
    {
        if (!m_icon) {
            const QStyle *style = QApplication::style();
            if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
                style = proxy->baseStyle();
            m_icon = style->standardIcon(m_standardIcon);
        }
        return *m_icon;
    }

    QStyle::StandardPixmap m_standardIcon;
    std::optional<QIcon> m_icon;
};

// A checkable tool button standing on its own (a find bar's choice of side),
// switched on: the base styles shade it a little darker than the others,
// under 1.5:1 in the dark appearance.
bool isChosenToggle(const QStyleOption *option)
{
    return option && (option->state & QStyle::State_On) && (option->state & QStyle::State_Enabled)
        && !(option->state & QStyle::State_AutoRaise);
}

} // namespace

TSApplicationStyle::TSApplicationStyle(const QString &styleName)
    : QProxyStyle(QStyleFactory::create(styleName.isEmpty() ? currentStyleName() : styleName))
{
}

void TSApplicationStyle::install(const QString &styleName)
{
    QApplication::setStyle(new TSApplicationStyle(styleName));
}

QString TSApplicationStyle::currentStyleName()
{
    const QStyle *style = QApplication::style();
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}

QIcon TSApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                       const QWidget *widget) const
{
    using Direction = TSOverflowArrowIconEngine::Direction;
    const bool rightToLeft = (option ? option->direction : QApplication::layoutDirection()) == Qt::RightToLeft;
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton:
        return QIcon(new TSOverflowArrowIconEngine(rightToLeft ? Direction::Left : Direction::Right));
    case SP_ToolBarVerticalExtensionButton:
        return QIcon(new TSOverflowArrowIconEngine(Direction::Down));
    default:
        return standardIcon < SP_CustomBase ? QIcon(new TSDeferredStandardIconEngine(standardIcon))
                                            : QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

QSize TSApplicationStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                           const QWidget *widget) const
{
    QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    if (type == CT_PushButton)
        size.setWidth(std::max(size.width(), contentsSize.width() + 2 * PushButtonTitlePadding));
    return size;
}

void TSApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const
{
    // A chosen toggle is filled with the text colour, its title drawn in the
    // button's (drawControl): it stands apart from its neighbours whatever
    // the appearance.
    if (element == PE_PanelButtonTool && isChosenToggle(option)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option->palette.color(QPalette::ButtonText));
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The base styles draw the edge of a check box or a radio button in a
    // shade of the window colour, under 2:1 on a table or a pane; it is drawn
    // again in the secondary text colour, which reads on either appearance.
    if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, element == PE_IndicatorRadioButton);
        painter->setPen(option->palette.color(QPalette::PlaceholderText));
        painter->setBrush(Qt::NoBrush);
        if (element == PE_IndicatorCheckBox)
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        else
            painter->drawEllipse(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
}

void TSApplicationStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element == CE_ToolButtonLabel && isChosenToggle(option)) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            QStyleOptionToolButton chosen = *button;
            chosen.palette.setColor(QPalette::ButtonText, button->palette.color(QPalette::Button));
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
