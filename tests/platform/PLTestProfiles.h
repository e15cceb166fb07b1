#pragma once

// ICC profiles the colour tests write with lcms2.

#include <QByteArray>

#include <lcms2.h>

inline QByteArray plTestSavedProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Primaries wider than sRGB's that name no standard space, on a 2.2 curve:
// Qt reads the profile but keeps its primaries to itself.
inline QByteArray plTestWideRGBProfile()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.69, 0.30, 1.0}, {0.19, 0.75, 1.0}, {0.14, 0.05, 1.0}};
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return plTestSavedProfile(profile);
}

inline QByteArray plTestGrayProfile()
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 1.8);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return plTestSavedProfile(profile);
}

inline QByteArray plTestLabProfile()
{
    return plTestSavedProfile(cmsCreateLab4Profile(nullptr));
}
