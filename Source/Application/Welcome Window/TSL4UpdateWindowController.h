#pragma once

#include "TSWindowController.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <functional>

class QGraphicsOpacityEffect;
class QPushButton;
class QVariantAnimation;
class TSLGradientView;

// The small window that introduces version 4: over a turning rainbow and a
// soft glow, the logo, the words of welcome, the product name, the
// description, the footer and a button to the maker's web site fade in one
// after another on a clock of 15 seconds. It opens only from the Help
// menu's "Learn about a new Tessellarium…", which the application offers
// once the launch date has passed, and writes nothing to the settings. One
// shared instance; closing only hides it. Main thread only.
class TSL4UpdateWindowController : public TSWindowController
{
    Q_OBJECT

public:
    // The launch date, read in en_US at local midnight ("MMMM": Qt reads a
    // full month name only with the long form).
    static inline const QString LaunchDateText = QStringLiteral("June 1 2023");
    static inline const QString LaunchDateFormat = QStringLiteral("MMMM d yyyy");
    static constexpr double ColorGradientRotation = -1.0367255756846319;
    static constexpr qreal ColorGradientNoisePercentage = 5;
    static constexpr int TimelineMilliseconds = 15000;

    // What the Help-menu item shows, installed by the application.
    using MenuItemEnabler = std::function<void(std::function<void()> showWindow)>;
    static void setMenuItemEnabler(MenuItemEnabler enabler);

    static TSL4UpdateWindowController &sharedWindowController();
    static QDateTime launchDate();
    static bool pastProspectiveLaunchDate(const QDateTime &now = QDateTime::currentDateTime());
    // Always false: the window is never shown without the user asking.
    static bool showIfNeededAndWriteToPrefs() { return false; }
    // After the launch date asks the application for the Help-menu item;
    // false either way. Nothing in the application calls it.
    static bool checkAndShowUpdateWindowIfApplicable(const QDateTime &now = QDateTime::currentDateTime());

    // The glow's stops before and after it fades in.
    static const QList<qreal> InitialLocations;
    static const QList<qreal> InitialAlphas;
    static const QList<qreal> MiddleLocations;
    static const QList<qreal> MiddleAlphas;

    // Shows the window centred; unless the fade-in ran to its end once, it
    // starts again from hidden contents.
    void showWindow();
    bool animationDone() const { return m_animationDone; }
    // The fade-in's clock; tests move it by hand (setCurrentTime).
    QVariantAnimation *timeline() const { return m_timeline; }
    // The contents' opacities at the clock's time, in the order logo,
    // welcome, product name, description, continue button, footer.
    QList<qreal> contentOpacities() const;
    TSLGradientView *colorGradientView() const { return m_colorGradientView; }
    TSLGradientView *whiteGradientView() const { return m_whiteGradientView; }
    // Opens the web site in the browser; the window stays open.
    bool buttonAction();

    void windowWillClose(TSWindow *window) override;

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    TSL4UpdateWindowController();
    void setupGradientView();
    void setupWhiteGradientView();
    void applyTimeline(qreal seconds);

    TSLGradientView *m_colorGradientView = nullptr;
    TSLGradientView *m_whiteGradientView = nullptr;
    QList<QPointer<QGraphicsOpacityEffect>> m_contentEffects;
    QPushButton *m_continueButton = nullptr;
    QVariantAnimation *m_timeline = nullptr;
    bool m_animationDone = false;
};
