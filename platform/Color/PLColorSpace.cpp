/*
 * Builds colour spaces and converts their channels to and from linear sRGB. A factory fills a
 * shared Data in one of two ways: a curve with a pair of 3 x 3 matrices, or an lcms2 transform
 * when Qt gives no usable primaries or curve. Both conversion directions look for the transform
 * first, then for gray, and otherwise decode by the curve and multiply by the matrix, or do the
 * reverse. Data is filled before a PLColorSpace wraps it as const, so copies share it without
 * locking.
 */
#include "PLColorSpace.h"

#include "PLICCProfileTransform.h"

#include <algorithm>
#include <cmath>
#include <optional>

enum class PLColorSpaceKind {
    SRGB,
    ExtendedSRGB,
    ExtendedLinearSRGB,
    DisplayP3,
    ExtendedDisplayP3,
    GenericGray,
    Profile
};
enum class PLColorCurve { Linear, SRGB, Gamma, ProPhoto };

// When icc is set, curve and the matrices keep their defaults (Linear, identity) and do not
// describe the space, so code must test icc before it reads them.
struct PLColorSpace::Data
{
    PLColorSpaceKind kind = PLColorSpaceKind::Profile;
    Model model = Model::Unknown;
    QString name;
    bool extended = false;
    // True with icc empty means matrix and curve; true with icc set means lcms2; false leaves a
    // space that has a model and a name but cannot convert.
    bool converts = false;
    PLColorCurve curve = PLColorCurve::Linear;
    // Read for PLColorCurve::Gamma alone; the other curves have fixed constants.
    double gamma = 1.0;
    Matrix toLinearSRGB{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Matrix fromLinearSRGB{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Stays invalid for the named spaces and for profiles that Qt did not read, which operator==
    // relies on.
    QColorSpace qt;
    QByteArray profile;
    // Set for profiles converted through lcms2 rather than by matrix and curve.
    std::shared_ptr<const PLICCProfileTransform> icc;
};

using PLMatrix = PLColorSpace::Matrix;

// The product applies b first and then a to a column vector, so chains of calls read from right to
// left.
static PLMatrix plMultiply(const PLMatrix &a, const PLMatrix &b)
{
    // The braces zero the array, which the loop needs because it adds into it.
    PLMatrix product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[row * 3 + column] += a[row * 3 + k] * b[k * 3 + column];
    return product;
}

// Cofactors divided by the determinant. The matrix must not be singular: three primaries on one
// line would make the determinant 0 and the result infinite or NaN.
static PLMatrix plInverse(const PLMatrix &m)
{
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double determinant = m[0] * c00 + m[1] * c01 + m[2] * c02;
    const double f = 1.0 / determinant;
    return {c00 * f, (m[2] * m[7] - m[1] * m[8]) * f, (m[1] * m[5] - m[2] * m[4]) * f,
            c01 * f, (m[0] * m[8] - m[2] * m[6]) * f, (m[2] * m[3] - m[0] * m[5]) * f,
            c02 * f, (m[1] * m[6] - m[0] * m[7]) * f, (m[0] * m[4] - m[1] * m[3]) * f};
}

struct PLChromaticity
{
    double x;
    double y;
};

// RGB to XYZ of three primaries and a white point, the white scaled to Y = 1.
static PLMatrix plMatrixToXYZ(PLChromaticity r, PLChromaticity g, PLChromaticity b, PLChromaticity white)
{
    // The columns are the XYZ of red, green and blue, with Y set to 1 for now, so a primary's y
    // must not be 0. For sRGB red, X is 0.64 / 0.33 = 1.939 and Z is 0.03 / 0.33 = 0.091.
    const PLMatrix primaries{
        r.x / r.y, g.x / g.y, b.x / b.y, 1, 1, 1, (1 - r.x - r.y) / r.y, (1 - g.x - g.y) / g.y, (1 - b.x - b.y) / b.y};
    const double whiteXYZ[3] = {white.x / white.y, 1, (1 - white.x - white.y) / white.y};
    // Solves for the amounts of the three primaries that add up to the white, so that RGB (1, 1,
    // 1) lands exactly on it.
    const PLMatrix inverse = plInverse(primaries);
    double scale[3];
    for (int row = 0; row < 3; ++row)
        scale[row]
            = inverse[row * 3] * whiteXYZ[0] + inverse[row * 3 + 1] * whiteXYZ[1] + inverse[row * 3 + 2] * whiteXYZ[2];
    PLMatrix m = primaries;
    // Scaling whole columns keeps each primary's chromaticity. The middle row then holds the
    // luminance weights, which sum to 1.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m[row * 3 + column] *= scale[column];
    return m;
}

static constexpr PLChromaticity kD65{0.3127, 0.3290};
static constexpr PLChromaticity kD50{0.3457, 0.3585};

static const PLMatrix &plSRGBToXYZ()
{
    static const PLMatrix m = plMatrixToXYZ({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65);
    return m;
}

// Bradford adaptation of D50 colours to D65, for the primaries defined on D50.
static PLMatrix plD50ToD65()
{
    const PLMatrix bradford{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    // Cone responses of a white point, taken from its XYZ at Y = 1.
    auto cone = [&](PLChromaticity w) {
        const double xyz[3] = {w.x / w.y, 1, (1 - w.x - w.y) / w.y};
        std::array<double, 3> c{};
        for (int row = 0; row < 3; ++row)
            c[row] = bradford[row * 3] * xyz[0] + bradford[row * 3 + 1] * xyz[1] + bradford[row * 3 + 2] * xyz[2];
        return c;
    };
    const auto source = cone(kD50);
    const auto destination = cone(kD65);
    // One gain per cone response, destination over source, which takes the D50 white exactly to
    // the D65 white.
    const PLMatrix scale{destination[0] / source[0], 0, 0, 0, destination[1] / source[1], 0, 0, 0,
                         destination[2] / source[2]};
    return plMultiply(plInverse(bradford), plMultiply(scale, bradford));
}

// toXYZ must be relative to D65 like the sRGB matrix; otherwise white would not come out as (1, 1,
// 1).
static PLMatrix plToLinearSRGB(const PLMatrix &toXYZ)
{
    return plMultiply(plInverse(plSRGBToXYZ()), toXYZ);
}

// Inverts the matrix once here so that converting back costs no inversion per colour. gamma is
// left at 1.0, so this helper does not suit PLColorCurve::Gamma.
static std::shared_ptr<PLColorSpace::Data> plRGBData(PLColorSpaceKind kind, const QString &name, bool extended,
                                                     PLColorCurve curve, const PLMatrix &toLinearSRGB)
{
    auto data = std::make_shared<PLColorSpace::Data>();
    data->kind = kind;
    data->model = PLColorSpace::Model::RGB;
    data->name = name;
    data->extended = extended;
    data->converts = true;
    data->curve = curve;
    data->toLinearSRGB = toLinearSRGB;
    data->fromLinearSRGB = plInverse(toLinearSRGB);
    return data;
}

static const PLMatrix kPLIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

static const PLMatrix &plDisplayP3ToLinearSRGB()
{
    // Both spaces share the D65 white, so white stays (1, 1, 1), but P3 red comes out near (1.225,
    // -0.042, -0.020): values outside 0...1 are normal here.
    static const PLMatrix m = plToLinearSRGB(plMatrixToXYZ({0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, kD65));
    return m;
}

PLColorSpace PLColorSpace::sRGB()
{
    // Built on first use, which C++ makes thread-safe. The copies handed out share one Data, so
    // comparing them ends at the pointer test.
    static const PLColorSpace space(
        plRGBData(PLColorSpaceKind::SRGB, QStringLiteral("sRGB IEC61966-2.1"), false, PLColorCurve::SRGB, kPLIdentity));
    return space;
}

PLColorSpace PLColorSpace::extendedSRGB()
{
    // Differs from sRGB() in kind, name and the extended flag; that flag is what keeps
    // fromExtendedLinearSRGB from clamping.
    static const PLColorSpace space(plRGBData(PLColorSpaceKind::ExtendedSRGB, QStringLiteral("Extended sRGB"), true,
                                              PLColorCurve::SRGB, kPLIdentity));
    return space;
}

PLColorSpace PLColorSpace::extendedLinearSRGB()
{
    static const PLColorSpace space(plRGBData(PLColorSpaceKind::ExtendedLinearSRGB,
                                              QStringLiteral("Extended Linear sRGB"), true, PLColorCurve::Linear,
                                              kPLIdentity));
    return space;
}

PLColorSpace PLColorSpace::displayP3()
{
    static const PLColorSpace space(plRGBData(PLColorSpaceKind::DisplayP3, QStringLiteral("Display P3"), false,
                                              PLColorCurve::SRGB, plDisplayP3ToLinearSRGB()));
    return space;
}

PLColorSpace PLColorSpace::extendedDisplayP3()
{
    static const PLColorSpace space(plRGBData(PLColorSpaceKind::ExtendedDisplayP3,
                                              QStringLiteral("Extended Display P3"), true, PLColorCurve::SRGB,
                                              plDisplayP3ToLinearSRGB()));
    return space;
}

PLColorSpace PLColorSpace::genericGray()
{
    // Filled by hand because plRGBData sets the RGB model. The matrices stay identity, as the gray
    // branches do not use them, and extended stays false, so results are clamped.
    static const PLColorSpace space([] {
        auto data = std::make_shared<Data>();
        data->kind = PLColorSpaceKind::GenericGray;
        data->model = Model::Gray;
        data->name = QStringLiteral("Generic Gray");
        data->converts = true;
        data->curve = PLColorCurve::SRGB;
        return data;
    }());
    return space;
}

// The matrix of a profile's primaries, or nothing for primaries Qt keeps to itself.
static std::optional<PLMatrix> plMatrixOfPrimaries(QColorSpace::Primaries primaries)
{
    switch (primaries) {
    case QColorSpace::Primaries::SRgb:
        return kPLIdentity;
    case QColorSpace::Primaries::DciP3D65:
        return plDisplayP3ToLinearSRGB();
    case QColorSpace::Primaries::AdobeRgb:
        return plToLinearSRGB(plMatrixToXYZ({0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, kD65));
    case QColorSpace::Primaries::ProPhotoRgb:
        // These primaries are defined on D50, so their XYZ is adapted to D65 before the D65-based
        // sRGB inverse is applied.
        return plToLinearSRGB(
            plMultiply(plD50ToD65(), plMatrixToXYZ({0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}, kD50)));
    case QColorSpace::Primaries::Custom:
        break;
    }
    return std::nullopt;
}

// An empty result, for Custom or a function not listed here, sends the space to lcms2.
static std::optional<PLColorCurve> plCurveOf(QColorSpace::TransferFunction function)
{
    switch (function) {
    case QColorSpace::TransferFunction::Linear:
        return PLColorCurve::Linear;
    case QColorSpace::TransferFunction::Gamma:
        return PLColorCurve::Gamma;
    case QColorSpace::TransferFunction::SRgb:
        return PLColorCurve::SRGB;
    case QColorSpace::TransferFunction::ProPhotoRgb:
        return PLColorCurve::ProPhoto;
    case QColorSpace::TransferFunction::Custom:
        break;
    }
    return std::nullopt;
}

// A profile Qt reads but whose primaries or curve it keeps to itself
// converts through lcms2, from the file's own bytes when there are some.
static void plConvertThroughProfile(PLColorSpace::Data &data)
{
    data.icc = PLICCProfileTransform::make(data.profile);
    data.converts = data.icc != nullptr;
}

PLColorSpace PLColorSpace::fromQColorSpace(const QColorSpace &space)
{
    return fromQColorSpace(space, QByteArray());
}

PLColorSpace PLColorSpace::fromQColorSpace(const QColorSpace &space, const QByteArray &originalProfile)
{
    if (!space.isValid())
        return PLColorSpace();
    // Testing the named spaces first gives such an image the shared Data and its kind, so
    // isSRGBFamily() holds for an sRGB file. originalProfile is dropped in that case.
    if (space == QColorSpace(QColorSpace::SRgb))
        return sRGB();
    if (space == QColorSpace(QColorSpace::DisplayP3))
        return displayP3();
    auto data = std::make_shared<Data>();
    data->model = Model::RGB;
    data->name = space.description();
    data->qt = space;
    // plConvertThroughProfile reads these bytes, so they must be set before the branch below.
    data->profile = originalProfile.isEmpty() ? space.iccProfile() : originalProfile;
    const auto matrix = plMatrixOfPrimaries(space.primaries());
    const auto curve = plCurveOf(space.transferFunction());
    // Both are needed: a known matrix with an unknown curve, or the reverse, would convert
    // wrongly, so the pair is used together or not at all.
    if (matrix && curve) {
        data->converts = true;
        data->curve = *curve;
        data->gamma = space.gamma();
        data->toLinearSRGB = *matrix;
        data->fromLinearSRGB = plInverse(*matrix);
    } else {
        plConvertThroughProfile(*data);
    }
    return PLColorSpace(data);
}

PLColorSpace PLColorSpace::fromICCProfile(const QByteArray &profile)
{
    // The data colour space's signature sits at bytes 16 to 19 of the header.
    if (profile.size() < 128)
        return PLColorSpace();
    // Signatures are four characters padded with spaces, hence "RGB " and "Lab ".
    const QByteArray signature = profile.mid(16, 4);
    // Qt goes first for RGB so that known primaries get the matrix path. If Qt rejects the
    // profile, the code below tries lcms2 with the same bytes.
    if (signature == "RGB ") {
        const QColorSpace qt = QColorSpace::fromIccProfile(profile);
        if (qt.isValid())
            return fromQColorSpace(qt, profile);
    }
    // kind stays Profile and qt stays invalid, so two of these spaces compare by model and bytes.
    auto data = std::make_shared<Data>();
    data->profile = profile;
    // Another signature leaves Model::Unknown. PLICCProfileTransform::make refuses it too, so the
    // space has 0 components and does not convert.
    if (signature == "GRAY")
        data->model = Model::Gray;
    else if (signature == "RGB ")
        data->model = Model::RGB;
    else if (signature == "CMYK")
        data->model = Model::CMYK;
    else if (signature == "Lab ")
        data->model = Model::Lab;
    // The profile's description tag is not read: "ICC" names it well enough.
    data->name = QStringLiteral("ICC Profile");
    plConvertThroughProfile(*data);
    return PLColorSpace(data);
}

PLColorSpace::Model PLColorSpace::model() const
{
    return m_data ? m_data->model : Model::Unknown;
}

int PLColorSpace::numberOfColorComponents() const
{
    switch (model()) {
    case Model::Gray:
        return 1;
    case Model::CMYK:
        return 4;
    case Model::Unknown:
        return 0;
    case Model::RGB:
    case Model::Lab:
        break;
    }
    return 3;
}

QString PLColorSpace::name() const
{
    return m_data ? m_data->name : QString();
}

// Goes by kind, so a profile counts when fromQColorSpace replaced it with sRGB(). Gray does not
// count, although it uses the sRGB curve.
bool PLColorSpace::isSRGBFamily() const
{
    if (!m_data)
        return false;
    const PLColorSpaceKind kind = m_data->kind;
    return kind == PLColorSpaceKind::SRGB || kind == PLColorSpaceKind::ExtendedSRGB
        || kind == PLColorSpaceKind::ExtendedLinearSRGB;
}

bool PLColorSpace::canConvert() const
{
    return m_data && m_data->converts;
}

bool PLColorSpace::convertsByMatrixAndCurve() const
{
    // canConvert() also rules out the null space, so m_data can be followed after it.
    return canConvert() && !m_data->icc;
}

bool PLColorSpace::convertsChannelByChannel() const
{
    if (model() != Model::RGB && model() != Model::Gray)
        return false;
    return convertsByMatrixAndCurve() || (canConvert() && m_data->icc->convertsChannelByChannel());
}

// Works on the magnitude and restores the sign, because pow of a negative base with a fractional
// exponent is NaN. 0.5 gives (0.555 / 1.055)^2.4 = 0.214, and -0.5 gives -0.214.
static double plSRGBLinearFromEncoded(double value)
{
    const double magnitude = std::fabs(value);
    const double linear = magnitude <= 0.04045 ? magnitude / 12.92 : std::pow((magnitude + 0.055) / 1.055, 2.4);
    return std::copysign(linear, value);
}

// Inverse of plSRGBLinearFromEncoded: 0.214 returns to 0.5. The threshold is the other one carried
// over, 0.04045 / 12.92 = 0.0031308, so both directions switch at the same colour.
static double plSRGBEncodedFromLinear(double value)
{
    const double magnitude = std::fabs(value);
    const double encoded = magnitude <= 0.0031308 ? magnitude * 12.92 : 1.055 * std::pow(magnitude, 1 / 2.4) - 0.055;
    return std::copysign(encoded, value);
}

static double plProPhotoLinearFromEncoded(double value)
{
    const double magnitude = std::fabs(value);
    // The pieces meet at 16/512 = 2^-5: dividing by 16 gives 2^-9, and so does (2^-5)^1.8.
    const double linear = magnitude < 16.0 / 512.0 ? magnitude / 16.0 : std::pow(magnitude, 1.8);
    return std::copysign(linear, value);
}

static double plProPhotoEncodedFromLinear(double value)
{
    const double magnitude = std::fabs(value);
    const double encoded = magnitude < 1.0 / 512.0 ? magnitude * 16.0 : std::pow(magnitude, 1 / 1.8);
    return std::copysign(encoded, value);
}

// Means something when convertsByMatrixAndCurve() is true. For the null space, and for a space
// converted through lcms2, the value comes back unchanged.
double PLColorSpace::linearFromEncoded(double value) const
{
    if (!m_data)
        return value;
    switch (m_data->curve) {
    case PLColorCurve::Linear:
        return value;
    case PLColorCurve::SRGB:
        return plSRGBLinearFromEncoded(value);
    case PLColorCurve::Gamma:
        return std::copysign(std::pow(std::fabs(value), m_data->gamma), value);
    case PLColorCurve::ProPhoto:
        return plProPhotoLinearFromEncoded(value);
    }
    return value;
}

// Inverse of linearFromEncoded, case by case; a curve added to one must be added to the other. It
// does not clamp, which is left to the caller.
static double plEncodedFromLinear(const PLColorSpace::Data &data, double value)
{
    switch (data.curve) {
    case PLColorCurve::Linear:
        return value;
    case PLColorCurve::SRGB:
        return plSRGBEncodedFromLinear(value);
    case PLColorCurve::Gamma:
        return std::copysign(std::pow(std::fabs(value), 1 / data.gamma), value);
    case PLColorCurve::ProPhoto:
        return plProPhotoEncodedFromLinear(value);
    }
    return value;
}

// The reference points into the shared Data, so keep a copy of the space alive while using it.
// Gray gives the identity.
const PLColorSpace::Matrix &PLColorSpace::matrixToLinearSRGB() const
{
    return m_data ? m_data->toLinearSRGB : kPLIdentity;
}

bool PLColorSpace::toExtendedLinearSRGB(const double *channels, double linear[3]) const
{
    if (!canConvert())
        return false;
    // Comes before the curve and matrix, which hold only defaults for such a space.
    if (m_data->icc) {
        m_data->icc->toExtendedLinearSRGB(channels, linear);
        return true;
    }
    if (m_data->model == Model::Gray) {
        linear[0] = linear[1] = linear[2] = linearFromEncoded(channels[0]);
        return true;
    }
    // Decoded into its own array before linear is written, so channels and linear may be the same
    // array.
    const double decoded[3]
        = {linearFromEncoded(channels[0]), linearFromEncoded(channels[1]), linearFromEncoded(channels[2])};
    const Matrix &m = m_data->toLinearSRGB;
    for (int row = 0; row < 3; ++row)
        linear[row] = m[row * 3] * decoded[0] + m[row * 3 + 1] * decoded[1] + m[row * 3 + 2] * decoded[2];
    return true;
}

bool PLColorSpace::fromExtendedLinearSRGB(const double linear[3], double *channels) const
{
    if (!canConvert())
        return false;
    // Clamps after encoding. Linear 1.225, the red of P3 red, encodes to 1.093: sRGB stores 1,
    // extended sRGB keeps 1.093.
    auto finish = [&](double value) {
        const double encoded = plEncodedFromLinear(*m_data, value);
        return m_data->extended ? encoded : std::clamp(encoded, 0.0, 1.0);
    };
    if (m_data->icc) {
        // Fails for a profile without a way back, although canConvert() is true; callers must
        // check the result, as channels is then not written.
        if (!m_data->icc->fromExtendedLinearSRGB(linear, channels))
            return false;
        // Lab has no 0...1 range to keep to.
        if (m_data->model != Model::Lab)
            for (int i = 0; i < numberOfColorComponents(); ++i)
                channels[i] = std::clamp(channels[i], 0.0, 1.0);
        return true;
    }
    if (m_data->model == Model::Gray) {
        // Gray keeps the luminance: pure red (1, 0, 0) has Y of about 0.213, which encodes to
        // about 0.498, while white stays 1.
        channels[0] = finish(luminanceOfLinearSRGB(linear));
        return true;
    }
    const Matrix &m = m_data->fromLinearSRGB;
    // Writes channels while still reading linear, so here the two must be separate arrays.
    for (int row = 0; row < 3; ++row)
        channels[row] = finish(m[row * 3] * linear[0] + m[row * 3 + 1] * linear[1] + m[row * 3 + 2] * linear[2]);
    return true;
}

double PLColorSpace::luminanceOfLinearSRGB(const double linear[3])
{
    // Entries 3 to 5 are the Y row, about 0.2126, 0.7152 and 0.0722.
    const PLMatrix &toXYZ = plSRGBToXYZ();
    return toXYZ[3] * linear[0] + toXYZ[4] * linear[1] + toXYZ[5] * linear[2];
}

bool PLColorSpace::operator==(const PLColorSpace &other) const
{
    // Also covers two null spaces; past the next test both pointers are set.
    if (m_data == other.m_data)
        return true;
    if (!m_data || !other.m_data || m_data->kind != other.m_data->kind)
        return false;
    if (m_data->kind != PLColorSpaceKind::Profile)
        return true;
    // If just one side was read by Qt, the two differ. Names and original profile bytes play no
    // part in this comparison.
    if (m_data->qt.isValid() || other.m_data->qt.isValid())
        return m_data->qt == other.m_data->qt;
    return m_data->model == other.m_data->model && m_data->profile == other.m_data->profile;
}
