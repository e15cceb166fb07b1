/*
 * Holds the settings of a comparison view as plain members and names the keys under which they are
 * archived. The accessors copy values in and out without checks or signals, so the object can be
 * filled by hand or from a dictionary and then written out again. The member initialisers matter
 * beyond construction: when a fresh object is restored, they stand in for each key the dictionary
 * lacks.
 */
#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

#include <optional>

// The settings of an image comparison view in the archived form that outlives
// the view: a dictionary of plain values, kept per changeset item and in the
// saved state. Points are written as "{x, y}" texts, colours in the stored
// colour text, the manual transform as the six numbers a, b, c, d, tx, ty and
// the insets as top, left, bottom, right. A plain value; any thread.
class TSLImageComparisonViewConfiguration
{
public:
    // The key texts are part of the stored form. If one is changed, the entry in a dictionary
    // saved earlier counts as missing, and the property silently keeps its default.
    static inline const QString ComparisonModeKey = QStringLiteral("comparisonMode");
    static inline const QString SourceImageKey = QStringLiteral("sourceImage");
    static inline const QString TwoUpVerticalKey = QStringLiteral("twoUpVertical");
    static inline const QString AlignmentModeKey = QStringLiteral("alignmentMode");
    static inline const QString ManualTransformKey = QStringLiteral("manualTransform");
    static inline const QString ImageAlignmentKey = QStringLiteral("imageAlignment");
    static inline const QString MaskPoint1Key = QStringLiteral("maskPoint1");
    static inline const QString MaskPoint2Key = QStringLiteral("maskPoint2");
    static inline const QString DifferenceModeKey = QStringLiteral("differenceMode");
    static inline const QString DifferenceMaskOpacityKey = QStringLiteral("differenceMaskOpacity");
    static inline const QString DifferenceMaskSimilarityHighlightColorKey
        = QStringLiteral("differenceMaskSimilarityHighlightColor");
    static inline const QString DifferenceMaskDifferenceHighlightColorKey
        = QStringLiteral("differenceMaskDifferenceHighlightColor");
    static inline const QString ZoomFactorKey = QStringLiteral("zoomFactor");
    static inline const QString ZoomModeKey = QStringLiteral("zoomMode");
    static inline const QString RelativeScrollCenterKey = QStringLiteral("relativeScrollCenter");
    static inline const QString CurrentToolModeKey = QStringLiteral("currentToolMode");
    static inline const QString MiniMapBehaviorKey = QStringLiteral("miniMapBehavior");
    static inline const QString ContentInsetsKey = QStringLiteral("contentInsets");
    static inline const QString BackgroundColorKey = QStringLiteral("backgroundColor");
    static inline const QString TransparencyColorKey = QStringLiteral("transparencyColor");
    static inline const QString FlickeringKey = QStringLiteral("flickering");
    static inline const QString FlickerIntervalKey = QStringLiteral("flickerInterval");

    // This setter and those that follow store what they are given. They neither limit the range
    // nor tell anyone of a change.
    bool isTwoUpVertical() const { return m_twoUpVertical; }
    void setTwoUpVertical(bool twoUpVertical) { m_twoUpVertical = twoUpVertical; }
    bool isFlickering() const { return m_flickering; }
    void setFlickering(bool flickering) { m_flickering = flickering; }
    quint64 comparisonMode() const { return m_comparisonMode; }
    void setComparisonMode(quint64 mode) { m_comparisonMode = mode; }
    quint64 sourceImage() const { return m_sourceImage; }
    void setSourceImage(quint64 sourceImage) { m_sourceImage = sourceImage; }
    // Modes are carried as bare numbers, so this class does not know which values have a meaning,
    // and a number it was given is archived unchanged.
    quint64 alignmentMode() const { return m_alignmentMode; }
    void setAlignmentMode(quint64 mode) { m_alignmentMode = mode; }
    quint64 imageAlignment() const { return m_imageAlignment; }
    void setImageAlignment(quint64 anchor) { m_imageAlignment = anchor; }
    quint64 differenceMode() const { return m_differenceMode; }
    void setDifferenceMode(quint64 mode) { m_differenceMode = mode; }
    double differenceMaskOpacity() const { return m_differenceMaskOpacity; }
    void setDifferenceMaskOpacity(double opacity) { m_differenceMaskOpacity = opacity; }
    // An empty optional means that no colour has been chosen. It is kept apart from a colour
    // value, and stateDictionary then omits the key.
    std::optional<QColor> differenceMaskSimilarityHighlightColor() const { return m_similarityColor; }
    void setDifferenceMaskSimilarityHighlightColor(std::optional<QColor> color) { m_similarityColor = color; }
    std::optional<QColor> differenceMaskDifferenceHighlightColor() const { return m_differenceColor; }
    void setDifferenceMaskDifferenceHighlightColor(std::optional<QColor> color) { m_differenceColor = color; }
    double zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(double zoomFactor) { m_zoomFactor = zoomFactor; }
    // Signed, unlike the other modes, so a negative value survives being stored and read back.
    qint64 zoomMode() const { return m_zoomMode; }
    void setZoomMode(qint64 zoomMode) { m_zoomMode = zoomMode; }
    quint64 currentToolMode() const { return m_currentToolMode; }
    void setCurrentToolMode(quint64 toolMode) { m_currentToolMode = toolMode; }
    quint64 miniMapBehavior() const { return m_miniMapBehavior; }
    void setMiniMapBehavior(quint64 behavior) { m_miniMapBehavior = behavior; }
    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color) { m_backgroundColor = color; }
    std::optional<QColor> transparencyColor() const { return m_transparencyColor; }
    void setTransparencyColor(std::optional<QColor> color) { m_transparencyColor = color; }
    // Counted in seconds, as the setter's parameter says.
    double flickerInterval() const { return m_flickerInterval; }
    void setFlickerInterval(double seconds) { m_flickerInterval = seconds; }
    // The split line's handles, relative to the view with the origin at the top left.
    QPointF maskPoint1() const { return m_maskPoint1; }
    void setMaskPoint1(QPointF point) { m_maskPoint1 = point; }
    QPointF maskPoint2() const { return m_maskPoint2; }
    void setMaskPoint2(QPointF point) { m_maskPoint2 = point; }
    QPointF relativeScrollCenter() const { return m_relativeScrollCenter; }
    void setRelativeScrollCenter(QPointF center) { m_relativeScrollCenter = center; }
    // left, top, right and bottom are the insets of those edges.
    QMarginsF contentInsets() const { return m_contentInsets; }
    void setContentInsets(const QMarginsF &insets) { m_contentInsets = insets; }
    QTransform manualTransform() const { return m_manualTransform; }
    void setManualTransform(const QTransform &transform) { m_manualTransform = transform; }

    // Every key but the unset colours.
    QVariantMap stateDictionary() const;
    // A key that is missing, or whose value is not of the written kind,
    // leaves its property as it was.
    void restoreFromStateDictionary(const QVariantMap &dictionary);

private:
    // The defaults from here on are what a new configuration archives if nothing is set: 18 of the
    // 22 keys, as the four colours start out unset.
    bool m_twoUpVertical = true;
    bool m_flickering = false;
    quint64 m_comparisonMode = 0;
    quint64 m_sourceImage = 0;
    // Starts at 1 rather than 0, so a dictionary without this key restores to 1 on a fresh object.
    quint64 m_alignmentMode = 1;
    quint64 m_imageAlignment = 0;
    quint64 m_differenceMode = 0;
    double m_differenceMaskOpacity = 0.85;
    // The four colours have no default here. Code that uses them must be ready for an empty
    // optional.
    std::optional<QColor> m_similarityColor;
    std::optional<QColor> m_differenceColor;
    double m_zoomFactor = 1.0;
    qint64 m_zoomMode = 0;
    quint64 m_currentToolMode = 0;
    // Also starts at 1, so 0 has to be set or stored explicitly.
    quint64 m_miniMapBehavior = 1;
    std::optional<QColor> m_backgroundColor;
    std::optional<QColor> m_transparencyColor;
    double m_flickerInterval = 0.5;
    // Together with the next point this gives an upright line through the middle: in a view 800
    // wide and 600 high it runs from (400, 0) to (400, 600).
    QPointF m_maskPoint1{0.5, 0};
    QPointF m_maskPoint2{0.5, 1};
    // Half of each dimension, which is the middle of whatever the centre is measured against.
    QPointF m_relativeScrollCenter{0.5, 0.5};
    // Starts with four zero insets, which are still written out, as 0, 0, 0, 0.
    QMarginsF m_contentInsets;
    // Starts as the identity and is archived as 1, 0, 0, 1, 0, 0, so an untouched transform is
    // stored like any other.
    QTransform m_manualTransform;
};
