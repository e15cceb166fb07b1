#pragma once

#include <QBrush>
#include <QMetaObject>
#include <QObject>

#include <functional>

// Turns the transparency and background settings into the one brush (a
// checkerboard or a solid colour) that image views draw under transparent
// pixels, and keeps it current while it observes the settings and the
// appearance. No brush (Qt::NoBrush) stands for no pattern. Main thread only.
class TSLImageTransparencyBackgroundController : public QObject
{
    Q_OBJECT

public:
    // The checker square size, in points, for a checker size setting.
    using CheckerSizeProvider = std::function<double(qint64)>;

    explicit TSLImageTransparencyBackgroundController(CheckerSizeProvider checkerSizeProvider = {},
                                                      QObject *parent = nullptr);
    ~TSLImageTransparencyBackgroundController() override;

    // Setting 0, 1 or 2; any other value counts as 1.
    static double regularCheckerSizeForEnumValue(qint64 value);
    static double miniMapCheckerSizeForEnumValue(qint64 value);
    double checkerSizeForEnumValue(qint64 value) const;

    // Called with every new brush, also when there is none.
    void setUpdateHandler(std::function<void(const QBrush &)> handler) { m_updateHandler = std::move(handler); }
    QBrush backgroundColor() const { return m_backgroundColor; }
    bool isObserving() const { return m_observing; }

    // Observes the seven settings and the appearance and refreshes at once;
    // a second start does nothing, and so does a second stop.
    void start();
    void stop();
    void refresh();

private:
    QBrush computeBackgroundColor() const;

    CheckerSizeProvider m_checkerSizeProvider;
    std::function<void(const QBrush &)> m_updateHandler;
    QBrush m_backgroundColor;
    bool m_observing = false;
    QMetaObject::Connection m_settingsConnection;
    QMetaObject::Connection m_appearanceConnection;
};
