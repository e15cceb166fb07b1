/*
 * Shows a panel over a presenting view in which a line number is typed and a text chosen, and
 * reports the result to a delegate. presentInView builds the segments for the current picker mode,
 * lays the overlay over the view and fades it in; ending the edit or close fades it out. All fades
 * run through fadeTo, which keeps one animation and one completion handler at a time. m_endingEdit
 * and m_fadeTarget keep the focus changes of closing from counting as another edit.
 */
#include "TSLJumpToLineViewController.h"

#include "TSLJumpToLineTextField.h"
#include "TSLJumpToLineViewControllerDelegate.h"
#include "TSLSymbolImage.h"
#include "VLFontAdditions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVariantAnimation>

#include <utility>

namespace {

constexpr int JumpPanelWidth = 300;
constexpr int JumpPanelHeight = 52;
constexpr int JumpSegmentIconPointSize = 14;

// The dimmed cover of the presenting view; a click on it closes the panel.
class TSLJumpToLineBackdropView : public QWidget
{
public:
    explicit TSLJumpToLineBackdropView(std::function<void()> closeAction)
        : m_closeAction(std::move(closeAction))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, TSLJumpToLineViewController::BackdropAlpha));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting keeps the press from going on to the presenting view underneath.
        event->accept();
        if (m_closeAction)
            m_closeAction();
    }

private:
    std::function<void()> m_closeAction;
};

// The rounded panel with its hairline border.
class TSLJumpToLinePanelView : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so half the border width of inset keeps the whole
        // border inside the widget.
        const double inset = TSLJumpToLineViewController::PanelBorderWidth / 2;
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                             TSLJumpToLineViewController::PanelCornerRadius,
                             TSLJumpToLineViewController::PanelCornerRadius);
        painter.fillPath(panel, palette().color(QPalette::Window));
        QColor separator = palette().color(QPalette::WindowText);
        separator.setAlphaF(0.2);
        painter.setPen(QPen(separator, TSLJumpToLineViewController::PanelBorderWidth));
        painter.drawPath(panel);
    }
};

} // namespace

TSLJumpToLineViewController::TSLJumpToLineViewController(QObject *parent)
    : TSViewController(parent)
{
}

TSLJumpToLineViewController::~TSLJumpToLineViewController() = default;

QWidget *TSLJumpToLineViewController::presentingView() const
{
    return m_presentingView;
}

TSLJumpToLineTextField *TSLJumpToLineViewController::lineTextField() const
{
    return m_lineTextField;
}

// Builds the backdrop, the panel on it, and in the panel the line field beside a container for the
// segments. The container stays empty until configureSegmentedControl fills it, since the segments
// depend on the picker mode.
void TSLJumpToLineViewController::loadView()
{
    auto *backdrop = new TSLJumpToLineBackdropView([this] { close(); });
    backdrop->setObjectName(QStringLiteral("TSLJumpToLineView"));
    m_effectView = new TSLJumpToLinePanelView;
    m_effectView->setParent(backdrop);
    m_effectView->setFixedSize(JumpPanelWidth, JumpPanelHeight);
    auto *row = new QHBoxLayout(m_effectView);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(10);
    m_lineTextField = new TSLJumpToLineTextField(m_effectView);
    m_lineTextField->setPlaceholderText(tr("Line Number"));
    QFont font = lineNumberFontOfSize(m_lineTextField->font().pointSizeF() * 1.4);
    m_lineTextField->setFont(font);
    row->addWidget(m_lineTextField, 1);
    m_segmentedControlContainer = new QWidget(m_effectView);
    auto *containerLayout = new QHBoxLayout(m_segmentedControlContainer);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_segmentedControlContainer);

    // QLineEdit emits this on Return and also when the field loses focus, which is why
    // controlTextDidEndEditing has to sort out unwanted calls.
    connect(m_lineTextField, &QLineEdit::editingFinished, this, &TSLJumpToLineViewController::controlTextDidEndEditing);
    connect(m_lineTextField, &TSLJumpToLineTextField::commandRequested, this, [this](const QByteArray &command) {
        if (command == "selectViewA")
            selectViewA();
        else if (command == "selectViewB")
            selectViewB();
        else if (command == "selectViewM")
            selectViewM();
        else if (command == "selectViewToLeft")
            selectViewToLeft();
        else if (command == "selectViewToRight")
            selectViewToRight();
    });
    // The filter lets eventFilter see Escape before the field does.
    m_lineTextField->installEventFilter(this);

    // The effect sits on the backdrop, so one opacity value fades the cover, the panel and the
    // controls together.
    m_opacityEffect = new QGraphicsOpacityEffect(backdrop);
    m_opacityEffect->setOpacity(1.0);
    backdrop->setGraphicsEffect(m_opacityEffect);
    setView(backdrop);
}

bool TSLJumpToLineViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the overlay covering the presenting view as that view changes size. The test for a
    // loaded view comes first because m_effectView is created in loadView.
    if (watched == m_presentingView && event->type() == QEvent::Resize && isViewLoaded()) {
        view()->setGeometry(m_presentingView->rect());
        m_effectView->move((view()->width() - m_effectView->width()) / 2, view()->height() / 5);
    }
    if (watched == m_lineTextField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return TSViewController::eventFilter(watched, event);
}

void TSLJumpToLineViewController::presentInView(QWidget *presentingView)
{
    // A former presenting view must lose the filter, or its resizes would still arrive here.
    if (m_presentingView && m_presentingView != presentingView)
        m_presentingView->removeEventFilter(this);
    m_presentingView = presentingView;
    // Called for its effect, not its result: loadView must have run before the next call uses the
    // segment container.
    view();
    configureSegmentedControl();
    installOverlayView();
    showViewAnimated(true, [this](bool interrupted) {
        // Another fade, such as an early close, interrupts this one; the field then must not take
        // the focus.
        if (interrupted)
            return;
        emit hideFindPanelRequested();
        m_lineTextField->setFocus(Qt::OtherFocusReason);
    });
}

void TSLJumpToLineViewController::configureSegmentedControl()
{
    // The buttons, their layout and the button group are children of the control and go with it.
    delete m_destinationSegmentedControl.data();
    m_destinationSegmentedControl = nullptr;
    const int count = TSLJumpToLineSegmentCount(m_pickerMode);
    if (count == 0) {
        m_segmentedControlContainer->hide();
        return;
    }
    m_segmentedControlContainer->show();
    auto *control = new QWidget(m_segmentedControlContainer);
    auto *row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A button group is exclusive by default, so checking one button unchecks the others.
    m_destinationButtons = new QButtonGroup(control);
    const QColor tint = control->palette().color(QPalette::WindowText);
    for (int segment = 0; segment < count; ++segment) {
        const TSLJumpToLineDestination destination = TSLJumpToLineDestinationForSegment(m_pickerMode, segment);
        const auto &[symbol, description] = destination == 1 ? std::pair{"a.square.fill", "File A"}
            : destination == 3                               ? std::pair{"b.square.fill", "File B"}
                               : std::pair{"Document/arrow.triangle.merge.square.fill", "Merged"};
        auto *button = new QToolButton(control);
        button->setCheckable(true);
        // Clicking a segment leaves the focus in the line field; taking it would emit
        // editingFinished and end the edit.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(
            QIcon(TSLSymbolImage::pixmapForSymbol(QString::fromLatin1(symbol), JumpSegmentIconPointSize, tint)));
        button->setIconSize(QSize(JumpSegmentIconPointSize + 4, JumpSegmentIconPointSize + 4));
        button->setAccessibleDescription(tr(description));
        button->setToolTip(tr(description));
        // The id is the segment index, which lets selectedSegment read checkedId directly.
        m_destinationButtons->addButton(button, segment);
        row->addWidget(button);
    }
    m_segmentedControlContainer->layout()->addWidget(control);
    m_destinationSegmentedControl = control;
    // Each rebuilt control starts at segment 0, which is A.
    selectSegment(0);
}

void TSLJumpToLineViewController::installOverlayView()
{
    QWidget *panel = view();
    if (panel->parentWidget() != m_presentingView) {
        // Hidden before the move so that showViewAnimated, which tests isHidden, starts the fade
        // from zero in the new parent.
        panel->hide();
        panel->setParent(m_presentingView);
        m_presentingView->installEventFilter(this);
    }
    panel->setGeometry(m_presentingView->rect());
    // Centred across, a fifth of the way down: in a view of 900 by 600 the 300 wide panel goes to
    // x 300, y 120.
    m_effectView->move((panel->width() - m_effectView->width()) / 2, panel->height() / 5);
    panel->raise();
}

// Fades the overlay to an opacity and calls the handler once, with true if a later fade replaced
// this one and false if it ran to its end.
void TSLJumpToLineViewController::fadeTo(double opacity, int milliseconds,
                                         std::function<void(bool interrupted)> completionHandler)
{
    if (m_fade) {
        // stop() does not emit finished, so the replaced fade's handler is told here. It is taken
        // out of the member before the call, so it cannot run a second time.
        m_fade->stop();
        delete m_fade.data();
        if (auto handler = std::exchange(m_fadeCompletionHandler, {}))
            handler(true);
    }
    m_fadeCompletionHandler = std::move(completionHandler);
    // Kept for controlTextDidEndEditing, which uses it to recognise a fade-out under way.
    m_fadeTarget = opacity;
    const auto finish = [this, opacity] {
        m_opacityEffect->setOpacity(opacity);
        // A fully transparent widget would still take clicks, so it is hidden as well.
        if (opacity <= 0)
            view()->hide();
        if (auto handler = std::exchange(m_fadeCompletionHandler, {}))
            handler(false);
    };
    // Without a duration the handler runs before this method returns.
    if (milliseconds <= 0) {
        finish();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setDuration(milliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // Starting from the present opacity avoids a jump: a close during fade-in at 0.6 runs from 0.6
    // to 0.
    fade->setStartValue(m_opacityEffect->opacity());
    fade->setEndValue(opacity);
    connect(fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_opacityEffect->setOpacity(value.toDouble()); });
    connect(fade, &QVariantAnimation::finished, this, [this, finish] {
        // The animation is still emitting its signal, so its deletion is deferred. m_fade is
        // cleared before finish so that a handler may start a new fade without this one counting
        // as interrupted.
        m_fade->deleteLater();
        m_fade = nullptr;
        finish();
    });
    m_fade = fade;
    fade->start();
}

void TSLJumpToLineViewController::showViewAnimated(bool animated,
                                                   std::function<void(bool interrupted)> completionHandler)
{
    QWidget *panel = view();
    // A view still fading out is not hidden; it keeps its opacity and fades back up from there.
    if (panel->isHidden()) {
        m_opacityEffect->setOpacity(0);
        panel->show();
        panel->raise();
    }
    fadeTo(1.0, animated ? FadeInMilliseconds : 0, std::move(completionHandler));
}

void TSLJumpToLineViewController::hideViewAnimated(bool animated,
                                                   std::function<void(bool interrupted)> completionHandler)
{
    // Nothing is left to fade, so the handler is told at once that the hiding is complete.
    if (view()->isHidden() && !m_fade) {
        if (completionHandler)
            completionHandler(false);
        return;
    }
    fadeTo(0.0, animated ? FadeOutMilliseconds : 0, std::move(completionHandler));
}

// Closes without a jump: the typed text is discarded and the delegate hears of it once the
// fade-out ends. A second close during that fade interrupts the first handler, so the delegate is
// told once, by the second. The handler holds the delegate's pointer as it was at the call, so
// that delegate must live until the fade is over.
void TSLJumpToLineViewController::close()
{
    TSLJumpToLineViewControllerDelegate *delegate = m_delegate;
    m_endingEdit = true;
    m_lineTextField->clear();
    m_endingEdit = false;
    hideViewAnimated(true, [delegate](bool interrupted) {
        if (!interrupted && delegate)
            delegate->jumpToLineViewControllerDismissed();
    });
}

int TSLJumpToLineViewController::destinationSegmentCount() const
{
    return m_destinationButtons && m_destinationSegmentedControl ? int(m_destinationButtons->buttons().size()) : 0;
}

int TSLJumpToLineViewController::selectedSegment() const
{
    // -1 stands for no selection, both without segments and, from checkedId, when no button is
    // checked.
    return destinationSegmentCount() > 0 ? m_destinationButtons->checkedId() : -1;
}

void TSLJumpToLineViewController::selectSegment(int segment)
{
    if (QAbstractButton *button = m_destinationButtons ? m_destinationButtons->button(segment) : nullptr)
        button->setChecked(true);
}

void TSLJumpToLineViewController::selectDestination(TSLJumpToLineDestination destination)
{
    const std::optional<int> segment = TSLJumpToLineSegmentForDestination(m_pickerMode, destination);
    // The segment follows from the picker mode alone, while the buttons exist only after
    // configureSegmentedControl has run, so both are checked.
    if (!segment || *segment >= destinationSegmentCount()) {
        beep();
        return;
    }
    selectSegment(*segment);
}

void TSLJumpToLineViewController::selectViewToLeft()
{
    const int selected = selectedSegment();
    // Covers the leftmost segment and the -1 of no selection; the choice does not wrap round.
    if (selected <= 0) {
        beep();
        return;
    }
    selectSegment(selected - 1);
}

void TSLJumpToLineViewController::selectViewToRight()
{
    const int selected = selectedSegment();
    // With three segments, 2 is the last: 2 + 1 reaches the count and beeps.
    if (selected < 0 || selected + 1 >= destinationSegmentCount()) {
        beep();
        return;
    }
    selectSegment(selected + 1);
}

TSLJumpToLineDestination TSLJumpToLineViewController::destination() const
{
    // No selection counts as segment 0, so a panel without segments jumps in A.
    return TSLJumpToLineDestinationForSegment(m_pickerMode, std::max(0, selectedSegment()));
}

void TSLJumpToLineViewController::controlTextDidEndEditing()
{
    // Emptying the field, and the focus it loses while the panel fades out, end no second edit.
    if (m_endingEdit || !isViewLoaded() || view()->isHidden() || (m_fade && m_fadeTarget <= 0))
        return;
    // Set while the delegate and the hiding run, since either may take the focus from the field
    // and bring editingFinished back here.
    m_endingEdit = true;
    // An empty field gives no line and the panel just closes. Text without a leading number gives
    // 0, which does go to the delegate.
    const std::optional<qulonglong> line = TSLJumpToLineNumberFromString(m_lineTextField->text());
    if (line && m_delegate)
        m_delegate->jumpToLineViewControllerEndedWithLine(*line, destination());
    m_lineTextField->clear();
    // No handler is passed, so jumpToLineViewControllerDismissed is not called on this path. The
    // fade goes on after this returns; from then on m_fadeTarget, not m_endingEdit, holds off
    // further edits.
    hideViewAnimated(true);
    m_endingEdit = false;
}

void TSLJumpToLineViewController::beep()
{
    // The qualifier is needed: a plain beep() would call this method again.
    QApplication::beep();
}
