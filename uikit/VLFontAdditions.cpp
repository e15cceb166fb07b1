#include "VLFontAdditions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

double systemFontSize()
{
    return QFontInfo(QGuiApplication::font()).pixelSize();
}

QFont textEditorFontOfSize(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(QFont::Medium);
    return font;
}

QFont textEditorFont()
{
    return textEditorFontOfSize(systemFontSize());
}

double lineNumberSizeForFontSize(double size)
{
    const float points = float(size);
    if (points < 14.0f)
        return std::max(7.0f, points - 1.0f);
    return std::floor(0.9f * points);
}

QFont lineNumberFontOfSize(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, qRound(size)));
    font.setWeight(weight);
    return font;
}
