/*
 * Shows a small panel over a document view, holds it briefly and takes it away again. A
 * presentation sets the symbol and the name, moves the panel into the given view, centres it and
 * fades it in. The end of that fade starts a single-shot timer; when it fires the panel fades out,
 * and the end of that fade detaches it from the view. Both fades drive one opacity effect and
 * share one animation slot, so a presentation made while the panel is on screen takes over from
 * the opacity reached.
 */
#include "TSLInteractionOverlayViewController.h"

#include "TSLSymbolImage.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The rounded panel behind the symbol and the name.
class OverlayBackdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the widget's whole rectangle, so the layout's margins around the symbol and the name
    // become the panel's visible border.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), TSLInteractionOverlayViewController::CornerRadius,
                             TSLInteractionOverlayViewController::CornerRadius);
        QColor fill = palette().color(QPalette::Window);
        fill.setAlphaF(0.94);
        painter.fillPath(shape, fill);
    }
};

} // namespace

TSLInteractionOverlayViewController::TSLInteractionOverlayViewController(QObject *parent)
    : QKViewController(parent)
    , m_displayTimer(new QTimer(this))
{
    // One firing per start: each completed fade-in leads to one fade-out. The precise type matters
    // because a coarse timer may be off by some five percent.
    m_displayTimer->setSingleShot(true);
    m_displayTimer->setTimerType(Qt::PreciseTimer);
    connect(m_displayTimer, &QTimer::timeout, this, &TSLInteractionOverlayViewController::displayTimerDidFire);
}

TSLInteractionOverlayViewController::~TSLInteractionOverlayViewController()
{
    // The guarded pointer reads null once the view has been destroyed, so only a living view is
    // touched.
    if (m_presentingView)
        m_presentingView->removeEventFilter(this);
}

QString TSLInteractionOverlayViewController::imageNameForOverlayType(int type)
{
    switch (type) {
    case BackwardWrapped:
    case PreviousFileWrapped:
        return QStringLiteral("arrow.trianglehead.bottomleft.capsulepath.clockwise");
    case BackwardStoppedAtFirst:
        return QStringLiteral("arrow.up.to.line");
    case ForwardWrapped:
    case NextFileWrapped:
        return QStringLiteral("arrow.trianglehead.topright.capsulepath.clockwise");
    case ForwardStoppedAtLast:
        return QStringLiteral("arrow.down.to.line");
    case NextFile:
        return QStringLiteral("arrow.down.document");
    case PreviousFile:
        return QStringLiteral("arrow.up.document");
    default:
        return QString();
    }
}

// Stops at an end beep and completed moves give the haptic kind. This only names the feedback;
// presenting an overlay does not call it.
TSLInteractionOverlayViewController::Feedback TSLInteractionOverlayViewController::feedbackForOverlayType(int type)
{
    switch (type) {
    case BackwardStoppedAtFirst:
    case ForwardStoppedAtLast:
        return Feedback::Beep;
    case BackwardWrapped:
    case ForwardWrapped:
    case NextFile:
    case PreviousFile:
    case NextFileWrapped:
    case PreviousFileWrapped:
        return Feedback::Haptic;
    default:
        return Feedback::None;
    }
}

// The duration counts the fades, so they are taken off for the pause: 0.8 gives 0.8 - 0.2667 =
// 0.5333 seconds and 0.5 gives 0.2333. A duration of 0.3 would leave almost nothing, so anything
// below 0.4 gets the fixed 0.2333.
double TSLInteractionOverlayViewController::displayTimerIntervalForDuration(double displayDuration)
{
    return displayDuration < ShortDisplayDurationLimit ? ShortDisplayPause : displayDuration - FadesAndSlack;
}

double TSLInteractionOverlayViewController::overlayOpacity() const
{
    // Reads 0 before the view is loaded, and does not load it.
    return m_opacity ? m_opacity->opacity() : 0.0;
}

void TSLInteractionOverlayViewController::loadView()
{
    auto *root = new QWidget;
    // Clicks pass through to the document while the panel is up.
    root->setAttribute(Qt::WA_TransparentForMouseEvents);
    root->hide();
    m_opacity = new QGraphicsOpacityEffect(root);
    m_opacity->setOpacity(0.0);
    // A widget holds one graphics effect at a time. Opacity sits on the root so that it fades
    // everything inside, which leaves the backdrop free to carry the shadow.
    root->setGraphicsEffect(m_opacity);

    m_imageView = new QLabel;
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_titleLabel = new QLabel;
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(TitlePointSize);
    titleFont.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(false);
    m_titleLabel->hide();

    auto *backdrop = new OverlayBackdrop(root);
    auto *stack = new QVBoxLayout(backdrop);
    stack->setContentsMargins(ContentInset, ContentInset, ContentInset, ContentInset);
    stack->setSpacing(StackSpacing);
    stack->addWidget(m_imageView, 0, Qt::AlignHCenter);
    stack->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    backdrop->setMaximumWidth(MaximumWidth);

    auto *shadow = new QGraphicsDropShadowEffect(backdrop);
    shadow->setColor(QColor(0, 0, 0, qRound(0.12 * 255)));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    backdrop->setGraphicsEffect(shadow);

    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(backdrop);
    setView(root);
}

void TSLInteractionOverlayViewController::presentDocumentLoopedOverlayType(int type, QWidget *view, double duration)
{
    presentOverlayType(type, QString(), view, duration);
}

void TSLInteractionOverlayViewController::presentCrossFileOverlayType(int type, const QString &filename, QWidget *view,
                                                                      double duration)
{
    presentOverlayType(type, filename, view, duration);
}

void TSLInteractionOverlayViewController::presentOverlayType(int type, const QString &filename, QWidget *view,
                                                             double duration)
{
    if (!view)
        return;
    // Loads the view first, since the labels and the opacity effect are null until loadView has
    // run.
    this->view();
    m_imageName = imageNameForOverlayType(type);
    m_imageView->setPixmap(TSLSymbolImage::pixmapForSymbol(m_imageName, SymbolPointSize,
                                                           m_imageView->palette().color(QPalette::Highlight)));
    m_titleLabel->setText(filename);
    // A hidden label takes no room in the layout, so without a name the panel shrinks to the
    // symbol.
    m_titleLabel->setHidden(filename.isEmpty());
    // Zero or a negative duration keeps the one already set; a positive one also stays for later
    // presentations.
    if (duration > 0)
        m_displayDuration = duration;

    // The filter follows the panel to its new view, so resizes of the former view no longer reach
    // this controller.
    if (m_presentingView != view) {
        if (m_presentingView)
            m_presentingView->removeEventFilter(this);
        m_presentingView = view;
        view->installEventFilter(this);
    }
    // A pause still running from an earlier presentation would otherwise fade out the new one too
    // early.
    resetDisplayTimer();
    installOverlayView();
    centreInPresentingView();
    // The pause begins only after a complete fade-in.
    showOverlayViewAnimated(true, [this](bool interrupted) {
        if (!interrupted)
            startDisplayTimer();
    });
}

void TSLInteractionOverlayViewController::startDisplayTimer()
{
    m_displayTimer->start(qRound(displayTimerIntervalForDuration(m_displayDuration) * 1000));
}

void TSLInteractionOverlayViewController::resetDisplayTimer()
{
    m_displayTimer->stop();
}

void TSLInteractionOverlayViewController::displayTimerDidFire()
{
    // A presentation made during this fade replaces it, and removeOverlayView is then not called,
    // so the panel stays in place.
    hideOverlayViewAnimated(true, [this](bool interrupted) {
        if (!interrupted)
            removeOverlayView();
    });
}

void TSLInteractionOverlayViewController::installOverlayView()
{
    QWidget *overlay = view();
    if (!m_presentingView || overlay->parentWidget() == m_presentingView)
        return;
    overlay->hide();
    // Changing the parent leaves a widget hidden, which makes showOverlayViewAnimated begin again
    // from opacity 0.
    overlay->setParent(m_presentingView);
}

void TSLInteractionOverlayViewController::centreInPresentingView()
{
    QWidget *overlay = view();
    // The filter stays on the view after the panel is removed, so a resize can arrive while the
    // panel has no parent.
    if (!m_presentingView || overlay->parentWidget() != m_presentingView)
        return;
    overlay->adjustSize();
    // A hint of 200 by 150 in a view of 1000 by 600 lands at x 400, y 225. Width is capped at
    // MaximumWidth, height is not.
    QRect frame(QPoint(), overlay->sizeHint().boundedTo(QSize(MaximumWidth, QWIDGETSIZE_MAX)));
    frame.moveCenter(m_presentingView->rect().center());
    overlay->setGeometry(frame);
    overlay->raise();
}

bool TSLInteractionOverlayViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_presentingView && event->type() == QEvent::Resize)
        centreInPresentingView();
    return QKViewController::eventFilter(watched, event);
}

void TSLInteractionOverlayViewController::showOverlayViewAnimated(bool animated, std::function<void(bool)> completion)
{
    QWidget *overlay = view();
    // A panel still showing keeps its present opacity, so a repeated presentation does not
    // flicker.
    if (overlay->isHidden()) {
        m_opacity->setOpacity(0.0);
        overlay->show();
    }
    animateOpacityTo(1.0, animated, std::move(completion));
}

void TSLInteractionOverlayViewController::hideOverlayViewAnimated(bool animated, std::function<void(bool)> completion)
{
    animateOpacityTo(0.0, animated, [this, completion = std::move(completion)](bool interrupted) {
        // Hidden before the completion runs, so a completion that detaches the panel finds it
        // already off screen.
        if (!interrupted)
            view()->hide();
        if (completion)
            completion(interrupted);
    });
}

void TSLInteractionOverlayViewController::animateOpacityTo(double target, bool animated,
                                                           std::function<void(bool)> completion)
{
    // A new fade replaces the running one from the present opacity; the
    // replaced fade's follow-up steps never run.
    if (m_animation) {
        // Cut off before stopping, so the old fade cannot reach the handler below, which would
        // clear the pointer to its successor.
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    // The outcome is judged by the opacity reached: a fade to 1 that ends at 0.6 counts as
    // interrupted, as does a fade to 0 that ends above 0.
    const auto finish = [this, target, completion = std::move(completion)] {
        const bool interrupted = target > 0 ? m_opacity->opacity() < 1.0 : m_opacity->opacity() > 0.0;
        if (completion)
            completion(interrupted);
    };
    if (!animated) {
        m_opacity->setOpacity(target);
        finish();
        return;
    }
    m_animation = new QPropertyAnimation(m_opacity, "opacity", this);
    m_animation->setDuration(qRound(FadeDuration * 1000));
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starting from the present opacity avoids a jump when a fade is reversed halfway; the new
    // fade still takes its full 133 ms.
    m_animation->setStartValue(m_opacity->opacity());
    m_animation->setEndValue(target);
    connect(m_animation, &QPropertyAnimation::finished, this, [this, finish] {
        // The animation is emitting this signal, so it is deleted later. The pointer is cleared
        // before finish, because a completion may start another fade.
        m_animation->deleteLater();
        m_animation = nullptr;
        finish();
    });
    m_animation->start();
}

void TSLInteractionOverlayViewController::removeOverlayView()
{
    QWidget *overlay = view();
    overlay->hide();
    // Without a parent the panel is no longer deleted along with the document view, and can be
    // installed again.
    overlay->setParent(nullptr);
}
