#pragma once

#include <QtGlobal>

#include <array>

// How an image view chooses its magnification; owners store the raw values.
enum TSLImageZoomMode : qint64 {
    TSLImageZoomModeManual = 0,
    TSLImageZoomModeFit = 1,
    TSLImageZoomModeAdaptive = 2,
};

// What a press on the image does.
enum TSLImageToolMode : quint64 {
    TSLImageToolModeNone = 0,
    TSLImageToolModePan = 1, // dragging the image scrolls it
    TSLImageToolModeZoom = 2, // a click zooms in, a Shift-click zooms out
};

enum TSLImageMiniMapBehavior : quint64 {
    TSLImageMiniMapBehaviorOff = 0,
    TSLImageMiniMapBehaviorAutomatic = 1, // shown while the image overflows the view
    TSLImageMiniMapBehaviorAlways = 2,
};

// The zoom factors (device pixels per image pixel) that zooming steps
// through, ascending. They are single-precision values: every comparison with
// a step is made in single precision, so 0.15 set from the list is the float
// widened to double and still counts as that step.
inline constexpr std::array<float, 21> TSLImageZoomSteps{0.025f, 0.05f, 0.1f,  0.15f, 0.2f, 0.25f, 0.3f,
                                                         0.4f,   0.5f,  0.75f, 1.f,   1.5f, 2.f,   3.f,
                                                         4.f,    8.f,   16.f,  24.f,  32.f, 64.f,  128.f};
