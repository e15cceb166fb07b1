#pragma once

#include "PLError.h"
#include "TSStringEncoding.h"
#include "TSTextFilter.h"
#include "TSTextRep.h"

#include <QString>

#include <memory>
#include <optional>

// The user-defaults key of the large-file threshold (an integer, in UTF-16
// units) and the threshold when the key is absent.
inline const QString TSPlainTextRepLargeFileThresholdDefaultsKey = QStringLiteral("TSPlainTextRepLargeFileThreshold");
inline constexpr qint64 TSPlainTextRepDefaultLargeFileThreshold = 250000;

// The text of a loaded text file: the decoded text (with the user's text
// filter applied, when one was chosen), the encoding it was read with and
// what the importer found out about the file. Its trailing line break is a
// line feed. Owned through std::shared_ptr; used from one thread at a time,
// and isLargeFile() from the main thread (it reads the user's settings).
class TSPlainTextRep : public TSTextRep
{
public:
    // The text is the string itself, not filtered.
    TSPlainTextRep(const QString &string, const TSStringEncoding &encoding);

    // A rep of the string run through the filter (the string itself without
    // one); null, with error set when given, when the filter cannot be
    // applied to this text.
    static std::shared_ptr<TSPlainTextRep> plainTextRepWithString(const QString &string, const TSTextFilterPtr &filter,
                                                                  const TSStringEncoding &encoding,
                                                                  PLError *error = nullptr);

    // A rep, without a filter, of a text given in the text views' form: a
    // line feed, the text, a line feed. The text is held once, in that string.
    static std::shared_ptr<TSPlainTextRep> plainTextRepWithMutatedString(const QString &mutated,
                                                                         const TSStringEncoding &encoding);

    QString representedDataType() const override;
    bool isNormalized() const;

    // Whether a text filter was applied when the rep was made (even one that changed nothing).
    bool isFiltered() const { return m_isFiltered; }
    // Whether the file began with a UTF-8 byte order mark (set by the importer).
    bool hasUTF8BOM() const { return m_hasUTF8BOM; }
    void setHasUTF8BOM(bool hasUTF8BOM) { m_hasUTF8BOM = hasUTF8BOM; }
    // The user asked for syntax highlighting although the file is large.
    bool userWantsHighlightingExplicitly() const { return m_userWantsHighlightingExplicitly; }
    void setUserWantsHighlightingExplicitly(bool wants) { m_userWantsHighlightingExplicitly = wants; }

    // The encoding the file was read with; invalid for none.
    const TSStringEncoding &encoding() const { return m_encoding; }
    bool isValidEncoding() const { return m_encoding.isValid(); }

    // Whether the stored text is longer than the user's large-file threshold
    // ("TSPlainTextRepLargeFileThreshold"; 250000 when absent; a value
    // below 1 turns the test off).
    bool isLargeFile() const;

    // The line terminator counted most often among the lines that end
    // within the first 8000 units of the stored text; the count stops when
    // one terminator reaches 50. Ties go to the earlier of LF, CR LF, CR,
    // NEL, LS, PS; a text without terminators gives LF.
    QString guessedLineEnding() const;

    // Equal texts and equal encodings (for reps of the same class).
    bool isEqual(const TSTextRep &other) const override;
    bool isEqualToPlainTextRep(const TSPlainTextRep &other) const;
    size_t hash() const override;

protected:
    TSPlainTextRep(const QString &text, const TSStringEncoding &encoding, bool isFiltered);

    // The string run through the filter, or the string without one.
    static std::optional<QString> filteredString(const QString &string, const TSTextFilterPtr &filter, PLError *error);

    std::shared_ptr<TSTextRep> makeEmptyCopy() const override;
    // Adds the encoding, the filtered flag and the byte order mark flag.
    void copyFieldsTo(TSTextRep &copy) const override;
    // " encoding: (name) display name", or "-" for no encoding.
    QString descriptionDetails() const override;

private:
    TSStringEncoding m_encoding;
    bool m_isFiltered = false;
    bool m_hasUTF8BOM = false;
    bool m_userWantsHighlightingExplicitly = false;
};
