#include "VLFontAdditions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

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
