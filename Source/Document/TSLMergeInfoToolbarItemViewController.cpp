/*
 * Draws a badge whose symbol, texts and tint follow an optional count of conflicts. The static
 * functions turn a count into these values, and updateToolbarItem applies them to the child
 * widgets and then starts the flash. Control comes in through setNumberOfUnresolvedConflicts and
 * through the event filter, which turns show, hide, palette and window resize events into calls.
 * The widgets exist only after loadView: updateToolbarItem loads the view itself, while the colour
 * methods rely on its being there.
 */
#include "TSLMergeInfoToolbarItemViewController.h"

#include "TSLCounterView.h"
#include "TSLDesktopContrast.h"
#include "TSLGradientView.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int IconPointSize = 16;
constexpr int StackInset = 10;

// The rounded badge: its fill and border, and the flash drawn over the fill.
class BadgeView : public QWidget
{
public:
    using QWidget::QWidget;

    QColor fill;
    QColor border;
    // Painted over the fill. The fields are plain, so whoever sets one must call update() to have
    // it seen.
    QColor flash = Qt::transparent;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the path is pulled in by half the border. At height 30
        // it runs from 0.5 to 29.5, and the stroke covers 0 to 30 without being clipped.
        const double inset = TSLMergeInfoToolbarItemViewController::BorderWidth / 2;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                             TSLMergeInfoToolbarItemViewController::CornerRadius,
                             TSLMergeInfoToolbarItemViewController::CornerRadius);
        painter.fillPath(shape, fill);
        painter.fillPath(shape, flash);
        painter.strokePath(shape, QPen(border, TSLMergeInfoToolbarItemViewController::BorderWidth));
    }
};

// Gives a grey in spite of its name: a whiteValue of 0 is black and 1 is white.
QColor white(double whiteValue, double alpha)
{
    QColor color = QColor::fromRgbF(whiteValue, whiteValue, whiteValue);
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TSLMergeInfoToolbarItemViewController::TSLMergeInfoToolbarItemViewController(QObject *parent)
    : QKViewController(parent)
{
}

TSLMergeInfoToolbarItemViewController::~TSLMergeInfoToolbarItemViewController()
{
    viewWillDisappear();
}

QString TSLMergeInfoToolbarItemViewController::messageForNumberOfUnresolvedConflicts(quint64 count)
{
    if (count == 0)
        return MergeResolvedText;
    return count == 1 ? UnresolvedConflictText : UnresolvedConflictsText;
}

QString TSLMergeInfoToolbarItemViewController::badgeTextForNumberOfUnresolvedConflicts(std::optional<quint64> count)
{
    if (!count)
        return ComparingText;
    if (*count == 0)
        return MergeResolvedText;
    return QStringLiteral("%1 %2").arg(*count).arg(messageForNumberOfUnresolvedConflicts(*count));
}

QString TSLMergeInfoToolbarItemViewController::symbolNameForNumberOfUnresolvedConflicts(quint64 count)
{
    return count > 0 ? ConflictedSymbolName : ResolvedSymbolName;
}

QString TSLMergeInfoToolbarItemViewController::symbolDescriptionForNumberOfUnresolvedConflicts(quint64 count)
{
    return count > 0 ? ConflictedDescription : ResolvedDescription;
}

double TSLMergeInfoToolbarItemViewController::flashDurationForNumberOfUnresolvedConflicts(quint64 count)
{
    return count > 0 ? UnresolvedFlashDuration : ResolvedFlashDuration;
}

int TSLMergeInfoToolbarItemViewController::badgeWidthForWindowWidth(int windowContentWidth)
{
    // A window 1000 wide gives 280. A very narrow one also rounds to 0: at width 1, 0.28 becomes
    // 0.
    return windowContentWidth > 0 ? qRound(WindowWidthFraction * windowContentWidth) : 0;
}

QColor TSLMergeInfoToolbarItemViewController::tintColorForNumberOfUnresolvedConflicts(quint64 count)
{
    // The desktop's yellow and green of the system palette's family.
    return count > 0 ? QColor(0xff, 0xcc, 0x00) : QColor(0x28, 0xcd, 0x41);
}

void TSLMergeInfoToolbarItemViewController::loadView()
{
    auto *badge = new BadgeView;
    badge->setFixedHeight(Height);
    m_iconView = new QLabel;
    // The gradient is a child of the badge but is not put in the layout, so it takes no room in
    // the row.
    m_gradientView = new TSLGradientView(badge);
    m_gradientView->hide();
    m_counterView = new TSLCounterView;
    m_messageLabel = new QLabel;
    auto *stack = new QHBoxLayout(badge);
    stack->setContentsMargins(StackInset, 0, StackInset, 0);
    stack->setSpacing(6);
    stack->addStretch(1);
    stack->addWidget(m_iconView);
    stack->addWidget(m_counterView);
    stack->addWidget(m_messageLabel);
    stack->addStretch(1);
    m_containerView = badge;
    setView(badge);
}

void TSLMergeInfoToolbarItemViewController::viewDidLoad()
{
    QKViewController::viewDidLoad();
    m_initial = true;
    connect(&TSLDesktopContrast::shared(), &TSLDesktopContrast::changed, this,
            &TSLMergeInfoToolbarItemViewController::didChangeAppearance);
    didChangeAppearance();
    updateColors();
    view()->installEventFilter(this);
}

bool TSLMergeInfoToolbarItemViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_containerView) {
        if (event->type() == QEvent::Show)
            viewDidAppear();
        else if (event->type() == QEvent::Hide)
            viewWillDisappear();
        else if (event->type() == QEvent::PaletteChange)
            didChangeAppearance();
    } else if (watched == m_observedWindow && event->type() == QEvent::Resize) {
        windowFrameDidChange();
    }
    return QKViewController::eventFilter(watched, event);
}

void TSLMergeInfoToolbarItemViewController::viewDidAppear()
{
    QWidget *window = m_containerView->window();
    // A badge that is its own top-level widget has no window to follow. On a move to another
    // window the old filter comes off before m_observedWindow, the only record of it, is
    // overwritten.
    if (window != m_containerView && window != m_observedWindow) {
        viewWillDisappear();
        m_observedWindow = window;
        window->installEventFilter(this);
    }
    updateToolbarItem();
    windowFrameDidChange();
}

void TSLMergeInfoToolbarItemViewController::viewWillDisappear()
{
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    m_observedWindow = nullptr;
}

void TSLMergeInfoToolbarItemViewController::windowFrameDidChange()
{
    if (!m_observedWindow)
        return;
    const int width = badgeWidthForWindowWidth(m_observedWindow->width());
    if (width > 0)
        m_containerView->setFixedWidth(width);
}

void TSLMergeInfoToolbarItemViewController::didChangeAppearance()
{
    m_isDark = isDark();
    m_whiteValue = m_isDark ? 1.0 : 0.0;
    m_highContrast = TSLDesktopContrast::shared().isOn();
    updateColors();
}

void TSLMergeInfoToolbarItemViewController::updateColors()
{
    // The cast holds because loadView makes m_containerView a BadgeView; before that the pointer
    // is null, so the view must be loaded first.
    auto *badge = static_cast<BadgeView *>(m_containerView);
    badge->fill = white(m_whiteValue, m_isDark ? 0.12 : 0.06);
    badge->border = white(m_whiteValue, m_highContrast ? 0.75 : 0.03);
    badge->update();
    m_gradientView->setType(TSLGradientView::GradientType::Axial);
    // Counts 1 and 0 stand for the two states, which gives yellow then green whatever the current
    // count is.
    m_gradientView->setColors({tintColorForNumberOfUnresolvedConflicts(1), tintColorForNumberOfUnresolvedConflicts(0)});
    m_gradientView->setLocations({0, 1});
    m_gradientView->setStartPoint(QPointF(0.2, 0.5));
    m_gradientView->setEndPoint(QPointF(0.8, 0.5));
    m_gradientView->setNoisePercentage(5);
}

void TSLMergeInfoToolbarItemViewController::setNumberOfUnresolvedConflicts(std::optional<quint64> count)
{
    // Two empty optionals compare equal, and empty differs from 0, so going from no count to 0
    // does update the badge.
    if (count == m_numberOfUnresolvedConflicts)
        return;
    m_numberOfUnresolvedConflicts = count;
    updateToolbarItem();
}

void TSLMergeInfoToolbarItemViewController::updateToolbarItem()
{
    // Called for its effect: it makes sure that the child widgets exist. It must also come before
    // m_initial is read, since viewDidLoad sets that flag.
    view();
    // Neither resolved nor conflicted until the merge is made: no symbol, no count, no flash.
    m_iconView->setVisible(m_numberOfUnresolvedConflicts.has_value());
    if (!m_numberOfUnresolvedConflicts) {
        m_counterView->setVisible(false);
        m_messageLabel->setText(ComparingText);
        m_containerView->setAccessibleName(ComparingText);
        return;
    }
    const quint64 count = *m_numberOfUnresolvedConflicts;
    const QColor tint = tintColorForNumberOfUnresolvedConflicts(count);
    m_iconSymbolName = symbolNameForNumberOfUnresolvedConflicts(count);
    m_iconDescription = symbolDescriptionForNumberOfUnresolvedConflicts(count);
    m_iconView->setPixmap(TSLSymbolImage::pixmapForSymbol(m_iconSymbolName, IconPointSize, tint));
    m_iconView->setAccessibleName(m_iconDescription);
    m_iconView->setToolTip(m_iconDescription);
    m_counterView->setCount(count);
    m_counterView->setVisible(count > 0);
    if (count == 0)
        m_gradientView->setType(TSLGradientView::GradientType::Axial);
    m_messageLabel->setText(messageForNumberOfUnresolvedConflicts(count));
    m_containerView->setAccessibleName(badgeTextForNumberOfUnresolvedConflicts(count));
    // Only a pass with a count clears the flag; one without a count has returned above. A new
    // badge given no count, then 2, then 1 therefore shows 2 without a flash and flashes on the
    // step to 1.
    if (m_initial) {
        m_initial = false;
        return;
    }
    flashBackground(tint, flashDurationForNumberOfUnresolvedConflicts(count));
}

void TSLMergeInfoToolbarItemViewController::flashBackground(const QColor &tint, double duration)
{
    // Two flashes must not write the same field in turn. One stopped short of its end emits no
    // finished signal; the first value of the new flash replaces what it left.
    if (m_backgroundAnimation)
        m_backgroundAnimation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setObjectName(QString::fromLatin1(BackgroundAnimationKey));
    // Seconds become milliseconds: 0.5 gives 500, with the peak reached at 250.
    animation->setDuration(qRound(duration * 1000));
    QColor peak = tint;
    peak.setAlphaF(0.66);
    animation->setKeyValueAt(0.0, white(m_whiteValue, 0.05));
    animation->setKeyValueAt(0.5, peak);
    animation->setKeyValueAt(1.0, white(m_whiteValue, 0.05));
    auto *badge = static_cast<BadgeView *>(m_containerView);
    // The badge is the context object of both connections, so they end with it and neither lambda
    // can run on a deleted badge.
    connect(animation, &QVariantAnimation::valueChanged, badge, [badge](const QVariant &value) {
        badge->flash = value.value<QColor>();
        badge->update();
    });
    connect(animation, &QVariantAnimation::finished, badge, [badge] {
        badge->flash = Qt::transparent;
        badge->update();
    });
    // A guarded pointer: the animation deletes itself after it stops, which sets this back to
    // null.
    m_backgroundAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
