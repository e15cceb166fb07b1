/*
 * Computes the brush drawn behind transparent pixels from stored settings and the current
 * appearance. Between start and stop, an appearance change or a change to one of the observed keys
 * leads to refresh, which computes the brush anew, stores it and hands it to the update handler.
 * Until the first refresh the stored brush is empty, so a handler should be set before start to
 * receive the first result.
 */
#include "TSLImageTransparencyBackgroundController.h"

#include "PLUserDefaults.h"
#include "QKAppearance.h"
#include "TSLPreferences.h"
#include "TSThemeColors.h"

#include <QStringList>

#include <optional>

// The stored values are read as plain integers: a value outside the
// settings' enumerations (background rendering 2, say) gives no pattern
// instead of the default.
static const QString &backgroundRenderingKey()
{
    return TSLPreferences::ImageScopeBackgroundRendering().name();
}

// A setting that computeBackgroundColor reads must be listed here, or a change to it would not
// show until some other refresh.
static QStringList observedKeys()
{
    return {
        backgroundRenderingKey(),
        TSLPreferences::TSImageScopeTransparencyRendition().name(),
        TSLPreferences::TSImageScopeTransparencyCheckerSize().name(),
        TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().name(),
        TSLPreferences::TSImageScopeTransparencyPrimaryLightCheckerColor().name(),
        TSLPreferences::TSImageScopeTransparencyPrimaryDarkCheckerColor().name(),
        TSLPreferences::TSImageScopeTransparencySolidColor().name(),
    };
}

TSLImageTransparencyBackgroundController::TSLImageTransparencyBackgroundController(
    CheckerSizeProvider checkerSizeProvider, QObject *parent)
    : QObject(parent)
    , m_checkerSizeProvider(std::move(checkerSizeProvider))
{
}

TSLImageTransparencyBackgroundController::~TSLImageTransparencyBackgroundController()
{
    stop();
}

double TSLImageTransparencyBackgroundController::regularCheckerSizeForEnumValue(qint64 value)
{
    // 0 gives 8, 2 gives 16, and 1 or anything else gives 12.
    return value == 0 ? 8 : value == 2 ? 16 : 12;
}

double TSLImageTransparencyBackgroundController::miniMapCheckerSizeForEnumValue(qint64 value)
{
    // Half the regular size for each setting: 4, 6 and 8 for 0, 1 and 2.
    return value == 0 ? 4 : value == 2 ? 8 : 6;
}

double TSLImageTransparencyBackgroundController::checkerSizeForEnumValue(qint64 value) const
{
    // A provider given to the constructor replaces the regular sizes entirely, including the
    // handling of unknown values.
    return m_checkerSizeProvider ? m_checkerSizeProvider(value) : regularCheckerSizeForEnumValue(value);
}

void TSLImageTransparencyBackgroundController::start()
{
    if (m_observing)
        return;
    m_observing = true;
    m_appearanceConnection = connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
                                     &TSLImageTransparencyBackgroundController::refresh);
    // The key list is built once per start and kept in the lambda, so changes to unrelated
    // settings cost only a lookup.
    m_settingsConnection = connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this,
                                   [this, keys = observedKeys()](const QString &key) {
                                       if (keys.contains(key))
                                           refresh();
                                   });
    // Settings may have changed while nothing was observed, so the brush is brought up to date at
    // once.
    refresh();
}

void TSLImageTransparencyBackgroundController::stop()
{
    if (!m_observing)
        return;
    m_observing = false;
    disconnect(m_appearanceConnection);
    disconnect(m_settingsConnection);
}

void TSLImageTransparencyBackgroundController::refresh()
{
    // The brush is stored before the handler runs, so a handler that calls backgroundColor() gets
    // the new one.
    m_backgroundColor = computeBackgroundColor();
    if (m_updateHandler)
        m_updateHandler(m_backgroundColor);
}

QBrush TSLImageTransparencyBackgroundController::computeBackgroundColor() const
{
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const qint64 background = defaults.integerForKey(backgroundRenderingKey());
    const qint64 rendition = defaults.integerForKey(TSLPreferences::TSImageScopeTransparencyRendition().name());
    if (background != 0 && background != 1)
        return QBrush();

    // Only background 0 follows the appearance. With 1, dark stays false and the colour comes from
    // a key of its own in both branches below.
    const bool dark = background == 0 && useDarkAppearance();
    const QString &appearanceColorKey = dark
        ? TSLPreferences::TSImageScopeTransparencyPrimaryDarkCheckerColor().name()
        : TSLPreferences::TSImageScopeTransparencyPrimaryLightCheckerColor().name();
    if (rendition == 0) {
        const std::optional<QColor> first = defaults.colorForKey(
            background == 1 ? TSLPreferences::TSImageScopeTransparencyPrimaryCheckerColor().name()
                            : appearanceColorKey);
        // A missing colour gives no pattern at all; no substitute colour is put in its place.
        if (!first)
            return QBrush();
        const double size = checkerSizeForEnumValue(
            defaults.integerForKey(TSLPreferences::TSImageScopeTransparencyCheckerSize().name()));
        return checkerboardPatternColorWithSize(size, *first, secondaryCheckerBoardColor());
    }
    // With background 0 the solid fill reuses the light or dark checker colour; the separate solid
    // colour setting counts only for background 1.
    if (rendition == 1) {
        const std::optional<QColor> solid = defaults.colorForKey(
            background == 1 ? TSLPreferences::TSImageScopeTransparencySolidColor().name() : appearanceColorKey);
        return solid ? QBrush(*solid) : QBrush();
    }
    return QBrush();
}
