#pragma once

#include <QByteArray>
#include <QColorSpace>
#include <QString>

#include <array>
#include <memory>

// A colour space of the colour layer: the RGB family with exact matrices
// (sRGB, Display P3, their extended forms, extended linear sRGB), gray with
// the sRGB curve, and an image's own profile. Every conversion runs through
// extended linear sRGB in double precision, without clamping, except that a
// space that is not extended clamps the channels it receives to 0...1.
// Curves of extended spaces continue below 0 by sign symmetry. Spaces
// compare by value. Immutable; any thread.
class PLColorSpace
{
public:
    enum class Model { Unknown, Gray, RGB, CMYK, Lab };
    using Matrix = std::array<double, 9>; // row-major 3 x 3

    // The null space: no model, converts nothing.
    PLColorSpace() = default;

    static PLColorSpace sRGB();
    static PLColorSpace extendedSRGB();
    static PLColorSpace extendedLinearSRGB();
    static PLColorSpace displayP3();
    static PLColorSpace extendedDisplayP3();
    // One channel of gray with the sRGB curve: white w reads as sRGB (w, w, w).
    static PLColorSpace genericGray();
    // An image's colour space as Qt read it from its file: the named space
    // it equals, else a profile converted through its primaries and curve.
    // Invalid gives the null space.
    static PLColorSpace fromQColorSpace(const QColorSpace &space);
    // The same, keeping the profile Qt read the space from: what Qt cannot
    // express by primaries and a curve converts through that profile.
    static PLColorSpace fromQColorSpace(const QColorSpace &space, const QByteArray &originalProfile);
    // An ICC profile: RGB profiles that Qt reads as above, gray, CMYK, Lab
    // and other RGB profiles through lcms2. A profile lcms2 cannot read
    // keeps the model of its header but converts nothing.
    static PLColorSpace fromICCProfile(const QByteArray &profile);

    bool isNull() const { return !m_data; }
    Model model() const;
    // Channels without alpha: 1 for gray, 3 for RGB and Lab, 4 for CMYK.
    int numberOfColorComponents() const;
    QString name() const;
    // sRGB, extended sRGB or extended linear sRGB: values need no conversion
    // to be shown as sRGB.
    bool isSRGBFamily() const;
    // Whether colours of this space can be converted at all.
    bool canConvert() const;
    // Whether linearFromEncoded and matrixToLinearSRGB describe the
    // conversion; other spaces convert one colour at a time.
    bool convertsByMatrixAndCurve() const;

    // Channels of this space to extended linear sRGB and back; false when the
    // space converts nothing. Channels are numberOfColorComponents() long.
    bool toExtendedLinearSRGB(const double *channels, double linear[3]) const;
    bool fromExtendedLinearSRGB(const double linear[3], double *channels) const;

    // The pieces of toExtendedLinearSRGB for loops over many pixels (spaces
    // that convert by matrix and curve): the curve that makes a channel linear, and for RGB
    // the matrix from linear channels to linear sRGB.
    double linearFromEncoded(double value) const;
    const Matrix &matrixToLinearSRGB() const;
    // Whether an RGB or gray colour's linear sRGB is the sum of what each
    // channel gives alone (a curve per channel, then a matrix): true for the
    // spaces above and for matrix-and-curve profiles.
    bool convertsChannelByChannel() const;

    // Y of linear sRGB (the white's Y is 1).
    static double luminanceOfLinearSRGB(const double linear[3]);

    bool operator==(const PLColorSpace &other) const;
    bool operator!=(const PLColorSpace &other) const { return !(*this == other); }

    struct Data;

private:
    explicit PLColorSpace(std::shared_ptr<const Data> data)
        : m_data(std::move(data))
    {
    }
    std::shared_ptr<const Data> m_data;
};
