/*
 * Wraps a pair of lcms2 transforms between a profile's channels and linear sRGB. make() opens the
 * profile, picks the double pixel format for its colour space and creates both directions; the
 * conversion methods then run one colour at a time, scaling CMYK on the way in and out. The object
 * owns the two transform handles and frees them in its destructor, while profile handles are
 * closed as soon as they are no longer needed.
 */
#include "PLICCProfileTransform.h"

#include <lcms2.h>

namespace {

struct PLLcmsProfileCloser
{
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using PLLcmsProfile = std::unique_ptr<void, PLLcmsProfileCloser>;

PLLcmsProfile plOpenLinearSRGBProfile()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    // One curve serves all three channels and is freed once, after the profile has been created
    // with its own copies.
    cmsToneCurve *linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve *curves[3] = {linear, linear, linear};
    PLLcmsProfile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(linear);
    return profile;
}

// The double-precision pixel type of a profile's colour space, and its model.
bool plPixelTypeOf(cmsColorSpaceSignature space, cmsUInt32Number &type, PLColorSpace::Model &model)
{
    switch (space) {
    case cmsSigGrayData:
        type = TYPE_GRAY_DBL;
        model = PLColorSpace::Model::Gray;
        return true;
    case cmsSigRgbData:
        type = TYPE_RGB_DBL;
        model = PLColorSpace::Model::RGB;
        return true;
    case cmsSigCmykData:
        type = TYPE_CMYK_DBL;
        model = PLColorSpace::Model::CMYK;
        return true;
    case cmsSigLabData:
        type = TYPE_Lab_DBL;
        model = PLColorSpace::Model::Lab;
        return true;
    // type and model are left untouched, and make() turns this into a null result.
    default:
        return false;
    }
}

// lcms2 takes CMYK in percent; the colour layer keeps it in 0...1.
constexpr double kPLCMYKPercent = 100.0;

int plChannelCount(PLColorSpace::Model model)
{
    return model == PLColorSpace::Model::Gray ? 1 : model == PLColorSpace::Model::CMYK ? 4 : 3;
}

// CMYK 0.25 goes to lcms2 as 25 and comes back divided by 100; Lab, RGB and gray pass unscaled.
double plScaleOfChannels(PLColorSpace::Model model)
{
    return model == PLColorSpace::Model::CMYK ? kPLCMYKPercent : 1.0;
}

} // namespace

std::shared_ptr<const PLICCProfileTransform> PLICCProfileTransform::make(const QByteArray &bytes)
{
    PLLcmsProfile profile(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size())));
    if (!profile)
        return nullptr;
    cmsUInt32Number type = 0;
    PLColorSpace::Model model = PLColorSpace::Model::Unknown;
    if (!plPixelTypeOf(cmsGetColorSpace(profile.get()), type, model))
        return nullptr;
    const PLLcmsProfile linear = plOpenLinearSRGBProfile();
    // No cache and no optimisation: the cache serves 16-bit pixels only and
    // optimised pipelines may clip what lies outside 0...1.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<PLICCProfileTransform> transform(new PLICCProfileTransform);
    transform->m_model = model;
    transform->m_channelByChannel
        = (model == PLColorSpace::Model::RGB || model == PLColorSpace::Model::Gray) && cmsIsMatrixShaper(profile.get());
    transform->m_toLinear
        = cmsCreateTransform(profile.get(), type, linear.get(), TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, flags);
    // This direction is required. The destructor copes with the half-built object, since it tests
    // both handles.
    if (!transform->m_toLinear)
        return nullptr;
    // May stay null, as for an input-only profile; fromExtendedLinearSRGB then returns false.
    transform->m_fromLinear
        = cmsCreateTransform(linear.get(), TYPE_RGB_DBL, profile.get(), type, INTENT_RELATIVE_COLORIMETRIC, flags);
    return transform;
}

PLICCProfileTransform::~PLICCProfileTransform()
{
    if (m_toLinear)
        cmsDeleteTransform(m_toLinear);
    if (m_fromLinear)
        cmsDeleteTransform(m_fromLinear);
}

void PLICCProfileTransform::toExtendedLinearSRGB(const double *channels, double linear[3]) const
{
    // Sized for CMYK, the widest model handled.
    double input[4] = {};
    for (int i = 0; i < plChannelCount(m_model); ++i)
        input[i] = channels[i] * plScaleOfChannels(m_model);
    cmsDoTransform(m_toLinear, input, linear, 1);
}

bool PLICCProfileTransform::fromExtendedLinearSRGB(const double linear[3], double *channels) const
{
    if (!m_fromLinear)
        return false;
    // A local buffer, so channels needs room for no more than the model's own channel count.
    double output[4] = {};
    cmsDoTransform(m_fromLinear, linear, output, 1);
    for (int i = 0; i < plChannelCount(m_model); ++i)
        channels[i] = output[i] / plScaleOfChannels(m_model);
    return true;
}

QByteArray PLICCProfileTransform::linearSRGBProfile()
{
    const PLLcmsProfile profile = plOpenLinearSRGBProfile();
    cmsUInt32Number size = 0;
    // With a null buffer lcms2 reports the size needed; the second call fills the bytes.
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size))
        return {};
    QByteArray bytes(int(size), '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
    return bytes;
}
