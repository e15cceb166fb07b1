/*
 * Writes a colour as "rgba(r, g, b, a)" text and reads it back, refusing whatever does not fit
 * that form.
 */
#include "PLArchivedColor.h"

#include <QRegularExpression>

static QString componentText(float component)
{
    // Six significant digits, with a point in any locale: one third becomes 0.333333.
    return QString::number(component, 'g', 6);
}

QString PLArchivedColorText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(componentText(rgb.redF()), componentText(rgb.greenF()), componentText(rgb.blueF()),
             componentText(rgb.alphaF()));
}

std::optional<QColor> PLColorFromArchivedText(const QVariant &stored)
{
    if (stored.metaType().id() != QMetaType::QString)
        return std::nullopt;
    static const QRegularExpression form(
        QStringLiteral(R"(^rgba\(\s*([0-9.eE+-]+)\s*,\s*([0-9.eE+-]+)\s*,\s*([0-9.eE+-]+)\s*,\s*([0-9.eE+-]+)\s*\)$)"));
    const QRegularExpressionMatch match = form.match(stored.toString().trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    double components[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        components[i] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !(components[i] >= 0.0 && components[i] <= 1.0))
            return std::nullopt;
    }
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]), float(components[3]));
}
