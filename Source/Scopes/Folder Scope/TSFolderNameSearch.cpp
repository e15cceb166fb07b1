/*
 * Folds the search string once at construction and each name when it is tested, which leaves
 * matches() a plain substring test.
 */
#include "TSFolderNameSearch.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

TSFolderNameSearch::TSFolderNameSearch(const QString &searchString)
    : m_foldedSearchString(folded(searchString))
{
}

bool TSFolderNameSearch::matches(const QString &name) const
{
    return m_foldedSearchString.isEmpty() || folded(name).contains(m_foldedSearchString);
}

QString TSFolderNameSearch::folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString withoutMarks;
    withoutMarks.reserve(decomposed.size());
    for (qsizetype index = 0; index < decomposed.size(); ++index) {
        // Joins a surrogate pair so that ICU classifies the whole character; a lone surrogate
        // counts as one unit.
        const char32_t codePoint = decomposed.at(index).isHighSurrogate() && index + 1 < decomposed.size()
            ? QChar::surrogateToUcs4(decomposed.at(index), decomposed.at(index + 1))
            : decomposed.at(index).unicode();
        const qsizetype length = codePoint > 0xFFFF ? 2 : 1;
        if (u_charType(UChar32(codePoint)) != U_NON_SPACING_MARK)
            withoutMarks += decomposed.mid(index, length);
        index += length - 1;
    }
    UErrorCode status = U_ZERO_ERROR;
    const auto *source = reinterpret_cast<const UChar *>(withoutMarks.utf16());
    // This call only measures: folding can lengthen text, as "ß" becomes "ss". Without a buffer
    // ICU reports an overflow, so the status must be reset before the second call, which would
    // otherwise do nothing.
    const int32_t needed
        = u_strFoldCase(nullptr, 0, source, int32_t(withoutMarks.size()), U_FOLD_CASE_DEFAULT, &status);
    QString result(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    u_strFoldCase(reinterpret_cast<UChar *>(result.data()), needed, source, int32_t(withoutMarks.size()),
                  U_FOLD_CASE_DEFAULT, &status);
    // If ICU fails, Qt's own case folding stands in.
    return U_SUCCESS(status) ? result : withoutMarks.toCaseFolded();
}
