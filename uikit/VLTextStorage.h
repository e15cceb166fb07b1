#pragma once

#include "VLLineStorage.h"
#include "VLMutableAttributedString.h"
#include "VLRange.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Present, with the value true, on every folded character.
inline const QString VLLineFoldingAttributeKey = QStringLiteral("VLLineFolding");
// Attributes whose names begin so never affect layout: adding one reports no edit.
inline const QString VLNonLayoutAttributeNamePrefix = QStringLiteral("VLNonLayout");
// The placeholder label of a folded run, filled with its number of lines.
inline constexpr char VLLineFoldingPlaceholderLabelFormat[] = "%ld Unchanged Lines";
inline const QString VLLineFoldingPlaceholderToolTip = QStringLiteral("Click to Expand \nAlt-Click to Expand All");

// Edit masks reported by edited().
enum VLTextStorageEditActions : int {
    VLTextStorageEditedAttributes = 1,
    VLTextStorageEditedCharacters = 2,
};

// The text of a text pane: the exact characters with their attribute runs
// (the primitive storage), the line table (VLLineStorage) and the marks of
// folded lines with their placeholders. Every change goes through edited();
// edits made between beginEditing() and endEditing() are processed once, at
// the end: willProcessEditing, the attribute fix-up (fixAttributesInRange),
// then didProcessEditing, which the layout managers follow. The line table is
// rebuilt before anything hears of a character edit. Main thread only.
class VLTextStorage : public QObject
{
    Q_OBJECT

public:
    explicit VLTextStorage(QObject *parent = nullptr);
    explicit VLTextStorage(const QString &string, QObject *parent = nullptr);
    explicit VLTextStorage(const VLMutableAttributedString &attributedString, QObject *parent = nullptr);
    ~VLTextStorage() override;

    static std::shared_ptr<VLTextStorage> textStorage();
    static std::shared_ptr<VLTextStorage> textStorageWithString(const QString &string);
    static std::shared_ptr<VLTextStorage> textStorageWithAttributedString(const VLMutableAttributedString &string);

    const QString &string() const { return m_primitiveTextStorage.string(); }
    VLInteger length() const { return m_primitiveTextStorage.length(); }

    // At or beyond the end: no attributes, and effectiveRange is left alone.
    VLTextAttributes attributesAtIndex(VLInteger index, VLRange *effectiveRange = nullptr) const;
    QVariant attribute(const QString &name, VLInteger index, VLRange *effectiveRange = nullptr) const;
    QVariant attribute(const QString &name, VLInteger index, VLRange *longestEffectiveRange, VLRange rangeLimit) const;
    template <typename Function> void enumerateAttribute(const QString &name, VLRange range, Function &&function) const
    {
        m_primitiveTextStorage.enumerateAttribute(name, range, std::forward<Function>(function));
    }

    // Each changes the primitive storage and reports the edit.
    virtual void replaceCharactersInRange(VLRange range, const QString &string);
    // Ascending, non-overlapping ranges of the text before the edit, replaced
    // in one pass and reported as one edit from the first to the last. With
    // room, a copy of the text that only the caller holds, made with room to
    // grow (off the main thread), a single replacement is made in that copy
    // where it lies: a text that others share is not copied here.
    void replaceCharactersInRanges(const std::vector<std::pair<VLRange, QString>> &replacements,
                                   QString room = QString());
    virtual void setAttributes(const VLTextAttributes &attributes, VLRange range);
    virtual void addAttribute(const QString &name, const QVariant &value, VLRange range);
    // Through setAttributes() on every run of the range that holds the attribute.
    void removeAttribute(const QString &name, VLRange range);

    // Change the primitive storage only and report nothing.
    void primitiveReplaceCharactersInRange(VLRange range, const QString &string);
    void primitiveSetAttributes(const VLTextAttributes &attributes, VLRange range);
    void primitiveAddAttribute(const QString &name, const QVariant &value, VLRange range);

    void beginEditing();
    void endEditing();

    // Records an edit of range (in the text before it) that changed the
    // length by changeInLength; processes it at once outside an editing group.
    virtual void edited(int editedMask, VLRange range, VLInteger changeInLength);
    // The edits recorded since the last processing: the mask, the range in
    // the current text, and the total change in length.
    int editedMask() const { return m_editedMask; }
    VLRange editedRange() const { return m_editedRange; }
    VLInteger changeInLength() const { return m_changeInLength; }

    // The folding fix-up: the last line break of a folded run stays
    // visible, and a run of two or more characters that starts a line gets
    // the placeholder attachment, tooltip and arrow cursor on its first character.
    virtual void fixAttributesInRange(VLRange range);

    // Replaces the folded characters: every range of folded (sorted, not
    // overlapping) becomes folded, every other character unfolded, in one edit.
    void updateAttributesToReflectFoldedCharacters(const std::vector<VLRange> &folded);

    VLInteger numberOfLines() const { return m_lineStorage->numberOfLines(); }
    const VLLineRangeTable &lineRanges() const { return m_lineStorage->lineRanges(); }
    // The stored lines that range touches, in order: those that hold its
    // location or begin inside it (a zero-length range: the line that holds it).
    std::vector<VLRange> characterLineRangesForCharacterRange(VLRange range) const;

    // Mirrored from the text view's setting; wrapped lines are not indented
    // by the kit itself.
    bool indentsWrappedLines() const { return m_indentsWrappedLines; }
    void setIndentsWrappedLines(bool indents) { m_indentsWrappedLines = indents; }

    const VLMutableAttributedString &primitiveTextStorage() const { return m_primitiveTextStorage; }
    VLLineStorage &lineStorage() { return *m_lineStorage; }

signals:
    void willProcessEditing();
    // After the fix-up, with the processed edit; the storage has already
    // cleared its record, so a receiver may edit again.
    void didProcessEditing(int editedMask, VLRange editedRange, VLInteger changeInLength);

protected:
    virtual void processEditing();

private:
    void commonSetup();
    void recordEdit(int editedMask, VLRange range, VLInteger changeInLength);
    void addFoldingPlaceholder(VLRange run, VLInteger lineEnd);

    bool m_indentsWrappedLines = false;
    VLMutableAttributedString m_primitiveTextStorage;
    std::unique_ptr<VLLineStorage> m_lineStorage;
    int m_editingDepth = 0;
    bool m_processing = false;
    int m_editedMask = 0;
    VLRange m_editedRange = VLNotFoundRange;
    VLInteger m_changeInLength = 0;
};
