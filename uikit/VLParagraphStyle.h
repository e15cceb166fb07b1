#pragma once

#include <QMetaType>
#include <QString>

#include <vector>

// Spacing and tab stops of a paragraph (a line of the text storage), in
// points. A line height multiple of 0 means the font's own height. Plain
// value; any thread.
class VLParagraphStyle
{
public:
    double lineHeightMultiple() const { return m_lineHeightMultiple; }
    void setLineHeightMultiple(double value) { m_lineHeightMultiple = value; }

    // Added below every line fragment.
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double value) { m_lineSpacing = value; }

    // Added below the paragraph's last fragment.
    double paragraphSpacing() const { return m_paragraphSpacing; }
    void setParagraphSpacing(double value) { m_paragraphSpacing = value; }

    // Added above the paragraph's first fragment.
    double paragraphSpacingBefore() const { return m_paragraphSpacingBefore; }
    void setParagraphSpacingBefore(double value) { m_paragraphSpacingBefore = value; }

    // Distance between the tab positions after the explicit stops; 0 leaves
    // them to the layout's default.
    double defaultTabInterval() const { return m_defaultTabInterval; }
    void setDefaultTabInterval(double value) { m_defaultTabInterval = value; }

    const std::vector<double> &tabStops() const { return m_tabStops; }
    void setTabStops(std::vector<double> stops) { m_tabStops = std::move(stops); }

    // Sets the spacing named by key ("lineHeightMultiple", "lineSpacing",
    // "paragraphSpacing" or "paragraphSpacingBefore"); false for any other key.
    bool setValueForKey(double value, const QString &key);

    bool operator==(const VLParagraphStyle &) const = default;

private:
    double m_lineHeightMultiple = 0;
    double m_lineSpacing = 0;
    double m_paragraphSpacing = 0;
    double m_paragraphSpacingBefore = 0;
    double m_defaultTabInterval = 0;
    std::vector<double> m_tabStops;
};

Q_DECLARE_METATYPE(VLParagraphStyle)
