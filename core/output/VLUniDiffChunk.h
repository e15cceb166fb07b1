#pragma once

#include "VLRange.h"
#include "VLTextDiff.h"

#include <QString>

inline const QString VLUniDiffChunkComponentsKey = QStringLiteral("components");
// The prefixes of the three kinds of patch line.
inline const QString VLUnidiffChunkEqualityOperationMarker = QStringLiteral(" ");
inline const QString VLUnidiffChunkInsertOperationMarker = QStringLiteral("+");
inline const QString VLUnidiffChunkDeleteOperationMarker = QStringLiteral("-");
// Follows a patch line whose text ends without a line terminator.
inline const QString VLUnidiffChunkNoNewlineMarker = QStringLiteral("\n\\ No newline at end of file\n");

// One hunk of a unified-diff patch: an ordered run of line differences whose
// line-number ranges are already set. A first or last component that is an
// equality is context: only its 3 lines nearest the change are written. The
// components between them (the core) are written whole. Filled by
// VLUniDiffRepresentationGenerator and read on that generator's thread.
class VLUniDiffChunk
{
public:
    // Lines of context on each side of a hunk's core.
    static constexpr int ContextLineCount = 3;

    const VLTextDiffList &components() const { return m_components; }
    qsizetype countOfComponents() const { return m_components.size(); }
    void insertObject(const VLTextDiff &diff, qsizetype inComponentsAtIndex);

    // The header line ("@@ -1,4 +1,5 @@\n") followed by the hunk's lines. Each
    // line keeps its own terminator; a line without one is followed by the
    // no-newline marker.
    QString uniDiffRepresentation() const;
    // True when a component is an insertion or a deletion.
    bool shouldBeIncludedInUniDiffRepresentation() const;

    // The hunk's zero-based first line and line count on each side, context
    // included. A side without lines starts at the line where the change sits.
    VLRange lineRangeA() const { return lineRange(Side::A); }
    VLRange lineRangeB() const { return lineRange(Side::B); }

private:
    enum class Side { A, B };

    // The core: the components without a leading and a trailing equality.
    qsizetype coreBegin() const;
    qsizetype coreEnd() const;
    const VLTextDiff *leadingEquality() const;
    const VLTextDiff *trailingEquality() const;
    QStringView leadingContext() const;
    QStringView trailingContext() const;

    VLRange lineRange(Side side) const;
    QString lineRangesString() const;
    void appendChunkContents(QString &chunk) const;

    VLTextDiffList m_components;
};
