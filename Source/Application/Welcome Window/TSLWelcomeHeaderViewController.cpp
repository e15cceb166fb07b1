/*
 * Builds the welcome banner and keeps its gradients, logo and sizes in line with the window and
 * the appearance. Once loadView has made the widgets, an event filter on the banner stretches both
 * gradients on a resize and reapplies colours and logo on a palette change. A change of
 * compactness goes through adjustLayout, which sets the new widths at once or animates them, in
 * both cases through applyWidths. The two stored widths are those applied last: they carry a size
 * chosen before loading into loadView and give each animation its starting point.
 */
#include "TSLWelcomeHeaderViewController.h"

#include "TSLGradientView.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVariantAnimation>

namespace {

// The ten stops of the banner's radial gradient, light and dark.
const QList<QColor> &headerGradientColors(bool dark)
{
    // Both lists are built on the first call and live until the program ends, so returning a
    // reference is sound. Their order matters: each colour belongs to the location at the same
    // index in HeaderGradientLocations, the fourth at 0.42 for example.
    static const QList<QColor> light{QColor(0xd9, 0xe8, 0xff), QColor(0xc7, 0xdc, 0xff), QColor(0xb5, 0xd0, 0xff),
                                     QColor(0xc9, 0xc4, 0xfb), QColor(0xdb, 0xc6, 0xf5), QColor(0xf0, 0xcd, 0xe9),
                                     QColor(0xf9, 0xd9, 0xdc), QColor(0xfb, 0xe5, 0xd3), QColor(0xfc, 0xef, 0xdf),
                                     QColor(0xfd, 0xf7, 0xee)};
    static const QList<QColor> darkColors{QColor(0x1c, 0x2b, 0x4a), QColor(0x20, 0x33, 0x5c), QColor(0x24, 0x3b, 0x6e),
                                          QColor(0x33, 0x30, 0x6e), QColor(0x3f, 0x2d, 0x63), QColor(0x4b, 0x2b, 0x55),
                                          QColor(0x52, 0x2d, 0x45), QColor(0x4d, 0x33, 0x36), QColor(0x3b, 0x2f, 0x2d),
                                          QColor(0x2a, 0x27, 0x27)};
    return dark ? darkColors : light;
}

// Ascending, one for each of the ten colours; a stop added or removed here needs the same change
// in both colour lists.
const QList<qreal> HeaderGradientLocations{0, 0.09, 0.26, 0.42, 0.51, 0.59, 0.69, 0.77, 0.89, 1};
// Paired by index with HeaderTopLocations: the alpha is still only 0.06 at 0.22 and reaches 0.5 at
// the end.
const QList<qreal> HeaderTopAlphaValues{0, 0.01, 0.03, 0.06, 0.5};
const QList<qreal> HeaderTopLocations{0, 0.09, 0.15, 0.22, 1};

} // namespace

TSLWelcomeHeaderViewController::TSLWelcomeHeaderViewController(QObject *parent)
    : QKViewController(parent)
{
}

void TSLWelcomeHeaderViewController::loadView()
{
    auto *header = new QWidget;
    // Both gradients are created before the other children, so they lie beneath them. They are not
    // in the layout; the event filter gives them their geometry.
    m_backgroundGradientView = new TSLGradientView(header);
    m_topGradientView = new TSLGradientView(header);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(32, 16, 32, 16);
    layout->setSpacing(24);
    m_shape = new QLabel(header);
    m_shape->setObjectName(QStringLiteral("TSLWelcomeHeaderShape"));
    m_shape->setAlignment(Qt::AlignCenter);
    m_icon = new QLabel(m_shape);
    m_icon->setAlignment(Qt::AlignCenter);
    auto *shapeLayout = new QHBoxLayout(m_shape);
    shapeLayout->addWidget(m_icon, 0, Qt::AlignCenter);
    layout->addWidget(m_shape, 0, Qt::AlignVCenter);
    auto *title = new QLabel(TitleText, header);
    title->setObjectName(QStringLiteral("TSLWelcomeHeaderTitle"));
    applyPageTitleFont(*title);
    // The title keeps its width; the drop area gives way.
    title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    layout->addWidget(title, 1, Qt::AlignVCenter);
    auto *dropArea = new QLabel(DropText, header);
    dropArea->setAlignment(Qt::AlignCenter);
    dropArea->setWordWrap(true);
    dropArea->setMinimumWidth(120);
    dropArea->setMaximumWidth(200);
    dropArea->setStyleSheet(
        QStringLiteral("border: 1px dashed rgba(128, 128, 128, 160); border-radius: 10px; padding: 12px;"));
    layout->addWidget(dropArea, 0, Qt::AlignVCenter);
    header->installEventFilter(this);
    setView(header);
    // Uses the stored widths, not the regular ones, so a setCompact call made before loading takes
    // effect here. Both calls need the widgets created above.
    applyWidths(m_shapeWidth, m_iconWidth);
    updateBackgroundGradient();
}

bool TSLWelcomeHeaderViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()) {
        if (event->type() == QEvent::Resize) {
            // The gradients always cover the whole banner, margins included.
            m_backgroundGradientView->setGeometry(view()->rect());
            m_topGradientView->setGeometry(view()->rect());
        } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
            updateBackgroundGradient();
            // The logo is drawn in the text colour of the appearance.
            applyWidths(m_shapeWidth, m_iconWidth);
        }
    }
    return QKViewController::eventFilter(watched, event);
}

void TSLWelcomeHeaderViewController::updateBackgroundGradient()
{
    const bool dark = isDark();
    m_backgroundGradientView->setType(TSLGradientView::GradientType::Radial);
    m_backgroundGradientView->setColors(headerGradientColors(dark));
    m_backgroundGradientView->setLocations(HeaderGradientLocations);
    // Any variant other than 0 gets the second pair of points. setVariant only stores the number,
    // so a loaded banner shows the change at its next gradient update.
    if (m_variant == 0) {
        m_backgroundGradientView->setStartPoint({-0.2, 0.7});
        m_backgroundGradientView->setEndPoint({0.95, -1.5});
    } else {
        m_backgroundGradientView->setStartPoint({-0.3, 0.2});
        m_backgroundGradientView->setEndPoint({1.2, -1.1});
    }
    m_backgroundGradientView->setNoisePercentage(BackgroundNoisePercentage);
    configureTopGradientView(*m_topGradientView, dark);
    // A veil of white under the logo: lighter in the light appearance, where
    // the logo is dark; faint in the dark one, where a light veil would
    // swallow the light logo. Named, so the logo inside keeps no veil of its own.
    m_shape->setStyleSheet(
        QStringLiteral("#TSLWelcomeHeaderShape { background: rgba(255, 255, 255, %1); border-radius: 28px; }")
            .arg(dark ? DarkShapeAlpha : LightShapeAlpha));
}

void TSLWelcomeHeaderViewController::applyPageTitleFont(QWidget &title)
{
    // No rounded system font here: the application's font at the title's size and weight.
    QFont font = title.font();
    // Only size and weight change; the family and other attributes of the label's font stay.
    font.setPointSize(TitlePointSize);
    font.setWeight(QFont::Medium);
    title.setFont(font);
}

void TSLWelcomeHeaderViewController::configureTopGradientView(TSLGradientView &view, bool dark)
{
    view.setColorMode(TSLGradientView::BaseColorMode);
    // The colour is read once from the application's palette, so the shade follows a new
    // appearance only when this is called again, as updateBackgroundGradient does.
    view.setBaseColor(QApplication::palette().color(QPalette::Window));
    view.setStartPoint({0.5, 0});
    view.setEndPoint({0.5, 1});
    view.setAlphaValues(HeaderTopAlphaValues);
    view.setLocations(HeaderTopLocations);
    view.setNoisePercentage(dark ? DarkTopNoisePercentage : LightTopNoisePercentage);
}

void TSLWelcomeHeaderViewController::setCompact(bool compact)
{
    // Setting the same state again must not restart an animation that is already on its way there.
    if (m_compact == compact)
        return;
    m_compact = compact;
    adjustLayout();
}

void TSLWelcomeHeaderViewController::adjustLayout()
{
    const int shape = m_compact ? CompactShapeWidth : RegularShapeWidth;
    const int icon = m_compact ? CompactIconWidth : RegularIconWidth;
    // Two running animations would both set the widths. Stopping leaves them at the last step, so
    // a reversal carries on from there: halfway from 200 to 168 the shape is 184 wide, and the new
    // animation runs from 184 to 200.
    if (m_animation)
        m_animation->stop();
    // Asking isViewLoaded first keeps a mere size change from touching a view that is not loaded
    // yet.
    const bool visible = isViewLoaded() && view()->window()->isVisible();
    if (!visible || m_animationDuration <= 0) {
        applyWidths(shape, icon);
        return;
    }
    // Copied because applyWidths overwrites the members at every step; interpolating from those
    // would compound the movement.
    const int fromShape = m_shapeWidth;
    const int fromIcon = m_iconWidth;
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(m_animationDuration);
    animation->setEasingCurve(m_timingFunction);
    // One progress value drives both widths, so shape and icon stay in step. The value arrives
    // already eased. At 0.3 on the way to compact, the shape is 190.4, cut to 190, and the icon
    // 76.
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, fromShape, fromIcon, shape, icon](const QVariant &value) {
                const qreal progress = value.toReal();
                applyWidths(int(fromShape + (shape - fromShape) * progress),
                            int(fromIcon + (icon - fromIcon) * progress));
            });
    m_animation = animation;
    // The animation deletes itself when it ends or is stopped, and the QPointer then becomes null,
    // so adjustLayout never stops a deleted one.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TSLWelcomeHeaderViewController::applyWidths(int shapeWidth, int iconWidth)
{
    // Stored before the check below, so widths set before loading are kept for loadView.
    m_shapeWidth = shapeWidth;
    m_iconWidth = iconWidth;
    if (!m_shape)
        return;
    // The shape is as high as it is wide, less a sixth.
    m_shape->setFixedSize(shapeWidth, shapeWidth * 5 / 6);
    // The pixmap is made anew on each call, even at unchanged widths, which is how the palette
    // change handler gets the logo in its new colour.
    m_icon->setPixmap(
        TSLSymbolImage::iconForSymbol(QStringLiteral("Application/logo.tessellarium")).pixmap(iconWidth, iconWidth));
}
