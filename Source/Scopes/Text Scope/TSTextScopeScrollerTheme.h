#pragma once

#include <QColor>

// The scrollers' part of a text-scope theme. Plain value; any thread.
struct TSTextScopeScrollerTheme
{
    bool usesDarkThemeImages = false;
    QColor backgroundColor;
    QColor borderColor;
    QColor borderColorInactive;
    QColor dotColor;
};
