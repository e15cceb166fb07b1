/*
 * Keeps copies of a controller's font, point size, tab width and line height in step with it.
 * Changes from the controller arrive by signal, are compared with the copy and stored by a queued
 * call; edits go out through the setters, which store, announce and then write to the controller.
 * The m_isSyncing flag joins both paths: a setter called while a queued value is being announced
 * still stores and announces, but leaves the controller alone.
 */
#include "TSTextScopeFontControllerWrapper.h"

#include <QFontDatabase>

#include <cmath>

// The tab width is the one value clamped on the way in, and the clamped width is not written back
// to the controller here.
TSTextScopeFontControllerWrapper::TSTextScopeFontControllerWrapper(TSTextScopeFontControlling &controller,
                                                                   QObject *parent)
    : QObject(parent)
    , m_controller(&controller)
    , m_font(controller.font())
    , m_pointSize(controller.pointSize())
    , m_tabWidth(TSTextScopeFontControlling::clampedTabWidth(controller.tabWidth()))
    , m_lineHeightMultipleInPercent(controller.lineHeightMultipleInPercent())
{
    // Connected to this object, the handlers end with the wrapper; queued
    // stores still pending then are dropped with it.
    connect(&controller, &TSTextScopeFontControlling::fontChanged, this,
            &TSTextScopeFontControllerWrapper::controllerFontChanged);
    connect(&controller, &TSTextScopeFontControlling::pointSizeChanged, this,
            &TSTextScopeFontControllerWrapper::controllerPointSizeChanged);
    connect(&controller, &TSTextScopeFontControlling::tabWidthChanged, this,
            &TSTextScopeFontControllerWrapper::controllerTabWidthChanged);
    connect(&controller, &TSTextScopeFontControlling::lineHeightMultipleInPercentChanged, this,
            &TSTextScopeFontControllerWrapper::controllerLineHeightMultipleInPercentChanged);
}

// The comparison is made when the controller announces the change; the store
// happens on a later turn of the main thread's event loop, under isSyncing so
// that it is not written back.
template <typename T>
void TSTextScopeFontControllerWrapper::storeSyncing(T &field, T value,
                                                    void (TSTextScopeFontControllerWrapper::*changed)(T))
{
    if (field == value)
        return;
    // The field is captured by reference, which holds because it is a member of this object and
    // the queued call is dropped when the object goes.
    QMetaObject::invokeMethod(
        this,
        [this, &field, value, changed] {
            m_isSyncing = true;
            // Compared again because an edit made while the call was queued may already have
            // brought the field to this value; then no second signal is sent.
            if (field != value) {
                field = value;
                emit(this->*changed)(value);
            }
            m_isSyncing = false;
        },
        Qt::QueuedConnection);
}

void TSTextScopeFontControllerWrapper::controllerFontChanged(const QFont &font)
{
    // The font has no setter here that could write it back, so it is stored without the syncing
    // flag.
    if (font == m_font)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, font] {
            m_font = font;
            emit fontChanged(font);
        },
        Qt::QueuedConnection);
}

void TSTextScopeFontControllerWrapper::controllerPointSizeChanged(double size)
{
    // NaN is unequal even to itself, so it would pass each comparison in storeSyncing and be
    // announced every time.
    if (std::isnan(size))
        return;
    storeSyncing<double>(m_pointSize, size, &TSTextScopeFontControllerWrapper::pointSizeChanged);
}

void TSTextScopeFontControllerWrapper::controllerTabWidthChanged(qint64 width)
{
    storeSyncing<qint64>(m_tabWidth, TSTextScopeFontControlling::clampedTabWidth(width),
                         &TSTextScopeFontControllerWrapper::tabWidthChanged);
}

void TSTextScopeFontControllerWrapper::controllerLineHeightMultipleInPercentChanged(qint64 percent)
{
    storeSyncing<qint64>(m_lineHeightMultipleInPercent, percent,
                         &TSTextScopeFontControllerWrapper::lineHeightMultipleInPercentChanged);
}

void TSTextScopeFontControllerWrapper::setPointSize(double size)
{
    // A finite size is clamped, so 500 becomes 288; NaN or an infinity leaves the copy and the
    // controller as they are and sends no signal.
    const std::optional<double> kept = TSTextScopeFontControlling::clampedPointSize(size);
    if (!kept)
        return;
    // The copy is stored before the controller is called. When the controller then announces the
    // same size, storeSyncing finds it equal and stops, which ends the round trip.
    m_pointSize = *kept;
    emit pointSizeChanged(m_pointSize);
    if (m_isSyncing || !m_controller)
        return;
    const double current = m_controller->pointSize();
    if (current != m_pointSize || std::isnan(current))
        m_controller->setPointSize(m_pointSize);
}

void TSTextScopeFontControllerWrapper::setTabWidth(qint64 width)
{
    // A width of 0 becomes 1 and 40 becomes 16. The signal carries the clamped width and is sent
    // even if nothing changed.
    m_tabWidth = TSTextScopeFontControlling::clampedTabWidth(width);
    emit tabWidthChanged(m_tabWidth);
    if (!m_isSyncing && m_controller && m_controller->tabWidth() != m_tabWidth)
        m_controller->setTabWidth(m_tabWidth);
}

void TSTextScopeFontControllerWrapper::setLineHeightMultipleInPercent(qint64 percent)
{
    // Unlike size and tab width, the percentage is stored and passed on without a range check.
    m_lineHeightMultipleInPercent = percent;
    emit lineHeightMultipleInPercentChanged(percent);
    if (!m_isSyncing && m_controller && m_controller->lineHeightMultipleInPercent() != percent)
        m_controller->setLineHeightMultipleInPercent(percent);
}

QString TSTextScopeFontControllerWrapper::fontDisplayName() const
{
    return fontDisplayName(m_font);
}

// Fonts are named by family here; the desktop's fixed-pitch and general
// fonts take the names the menu gives its system items.
QString TSTextScopeFontControllerWrapper::fontDisplayName(const QFont &font)
{
    const QString family = font.family();
    if (family.isEmpty())
        return tr("Font");
    // Tested before the general font, so a desktop that uses one family for both gets the
    // fixed-pitch name.
    if (family == QFontDatabase::systemFont(QFontDatabase::FixedFont).family())
        return tr("System Font Mono");
    if (family == QFontDatabase::systemFont(QFontDatabase::GeneralFont).family())
        return tr("System Font");
    return family;
}
