/*
 * Wraps an attributed string and turns changes to it into edit notifications. A changing method
 * alters the string first and then calls edited(), which updates the line table and merges the
 * change into one pending record. processEditing() runs at once, or at the outermost endEditing()
 * when edits are grouped; it repairs the folding attributes, clears the record and emits
 * didProcessEditing() with the merged range. The primitive methods change the string without any
 * of this.
 */
#include "VLTextStorage.h"

#include "VLLineFoldingTextAttachment.h"
#include "VLStringEnumeration.h"
#include "VLTextAttributes.h"

#include <QCursor>

#include <algorithm>

VLTextStorage::VLTextStorage(QObject *parent)
    : QObject(parent)
{
    commonSetup();
}

VLTextStorage::VLTextStorage(const QString &string, QObject *parent)
    : QObject(parent)
    , m_primitiveTextStorage(string)
{
    commonSetup();
}

VLTextStorage::VLTextStorage(const VLMutableAttributedString &attributedString, QObject *parent)
    : QObject(parent)
    , m_primitiveTextStorage(attributedString)
{
    commonSetup();
}

VLTextStorage::~VLTextStorage() = default;

std::shared_ptr<VLTextStorage> VLTextStorage::textStorage()
{
    return std::make_shared<VLTextStorage>();
}

std::shared_ptr<VLTextStorage> VLTextStorage::textStorageWithString(const QString &string)
{
    return std::make_shared<VLTextStorage>(string);
}

std::shared_ptr<VLTextStorage> VLTextStorage::textStorageWithAttributedString(const VLMutableAttributedString &string)
{
    return std::make_shared<VLTextStorage>(string);
}

void VLTextStorage::commonSetup()
{
    m_lineStorage = std::make_unique<VLLineStorage>(this);
    // The table describes the text from the start: a storage made with text
    // answers its lines before any edit.
    m_lineStorage->setTextContext(this);
}

VLTextAttributes VLTextStorage::attributesAtIndex(VLInteger index, VLRange *effectiveRange) const
{
    // An index equal to the length is already outside; the result is then empty and effectiveRange
    // is left untouched.
    if (index < 0 || index >= length())
        return {};
    return m_primitiveTextStorage.attributesAtIndex(index, effectiveRange);
}

QVariant VLTextStorage::attribute(const QString &name, VLInteger index, VLRange *effectiveRange) const
{
    // The effective range is the one reported for the whole attribute set, not for this name
    // alone; the overload with a range limit asks for the single name.
    return attributesAtIndex(index, effectiveRange).value(name);
}

QVariant VLTextStorage::attribute(const QString &name, VLInteger index, VLRange *longestEffectiveRange,
                                  VLRange rangeLimit) const
{
    if (index < 0 || index >= length())
        return {};
    return m_primitiveTextStorage.attribute(name, index, longestEffectiveRange, rangeLimit);
}

void VLTextStorage::replaceCharactersInRange(VLRange range, const QString &string)
{
    m_primitiveTextStorage.replaceCharactersInRange(range, string);
    // The string is changed first because edited() may process at once, and that reads the new
    // text. The range is in the old text; 5 characters in place of 3 give a change of +2.
    edited(VLTextStorageEditedCharacters, range, string.size() - range.length);
}

void VLTextStorage::replaceCharactersInRanges(const std::vector<std::pair<VLRange, QString>> &replacements,
                                              QString room)
{
    if (replacements.empty())
        return;
    // A room string that is null or not as long as the present text is ignored.
    if (!room.isNull() && room.size() == length())
        m_primitiveTextStorage.takeEqualString(std::move(room));
    VLInteger change = 0;
    for (const auto &[range, string] : replacements)
        change += string.size() - range.length;
    m_primitiveTextStorage.replaceCharactersInRanges(replacements);
    // The replacements are reported as one edit from the start of the first to the end of the
    // last, in old positions, so they must be ordered by location. Replacing {2,1} by two
    // characters and deleting {10,3} reports {2,11} with a change of -2.
    const VLInteger start = replacements.front().first.location;
    edited(VLTextStorageEditedCharacters, {start, replacements.back().first.end() - start}, change);
}

void VLTextStorage::setAttributes(const VLTextAttributes &attributes, VLRange range)
{
    m_primitiveTextStorage.setAttributes(attributes, range);
    edited(VLTextStorageEditedAttributes, range, 0);
}

void VLTextStorage::addAttribute(const QString &name, const QVariant &value, VLRange range)
{
    m_primitiveTextStorage.addAttribute(name, value, range);
    // Attributes with this prefix are stored without an edit record, so setting them triggers no
    // processing.
    if (!name.startsWith(VLNonLayoutAttributeNamePrefix))
        edited(VLTextStorageEditedAttributes, range, 0);
}

void VLTextStorage::removeAttribute(const QString &name, VLRange range)
{
    VLStringCheckRange(string(), range);
    // The runs are collected first, since setting attributes during the enumeration would alter
    // the runs being walked.
    std::vector<std::pair<VLTextAttributes, VLRange>> runs;
    m_primitiveTextStorage.enumerateAttributes(range, [&](const VLTextAttributes &attributes, VLRange run, bool &) {
        if (attributes.contains(name))
            runs.emplace_back(attributes, run);
    });
    // The pair merges the changes of all runs into one notification; if no run has the attribute,
    // nothing is recorded.
    beginEditing();
    for (auto &[attributes, run] : runs) {
        attributes.remove(name);
        setAttributes(attributes, run);
    }
    endEditing();
}

// Nothing is recorded here: neither the line table nor the listeners of didProcessEditing() learn
// of the change from this call.
void VLTextStorage::primitiveReplaceCharactersInRange(VLRange range, const QString &string)
{
    m_primitiveTextStorage.replaceCharactersInRange(range, string);
}

void VLTextStorage::primitiveSetAttributes(const VLTextAttributes &attributes, VLRange range)
{
    m_primitiveTextStorage.setAttributes(attributes, range);
}

void VLTextStorage::primitiveAddAttribute(const QString &name, const QVariant &value, VLRange range)
{
    m_primitiveTextStorage.addAttribute(name, value, range);
}

void VLTextStorage::beginEditing()
{
    ++m_editingDepth;
}

void VLTextStorage::endEditing()
{
    Q_ASSERT_X(m_editingDepth > 0, "VLTextStorage::endEditing", "endEditing without beginEditing");
    // Only the outermost call processes, and only if something was edited. During processing the
    // edit is left to the pass already running, as when fixAttributesInRange() removes an
    // attribute.
    if (--m_editingDepth == 0 && m_editedMask != 0 && !m_processing)
        processEditing();
}

void VLTextStorage::edited(int editedMask, VLRange range, VLInteger changeInLength)
{
    // The line table follows each character edit at once, even inside beginEditing(), so that the
    // next edit's range and line queries in between match the current text.
    if (editedMask & VLTextStorageEditedCharacters)
        m_lineStorage->editedRange(range, changeInLength);
    recordEdit(editedMask, range, changeInLength);
    if (m_editingDepth == 0 && !m_processing)
        processEditing();
}

void VLTextStorage::recordEdit(int editedMask, VLRange range, VLInteger changeInLength)
{
    const VLRange after{range.location, range.length + changeInLength};
    if (m_editedMask == 0) {
        m_editedRange = after;
        m_changeInLength = changeInLength;
    } else {
        // The recorded range is in the text before this edit: its end moves
        // with the edit when it lies behind the replaced characters.
        const VLInteger oldEnd = m_editedRange.end();
        // An end before the edit stays, one behind it shifts, and one inside the replaced
        // characters moves to the end of the new ones. With {5,10} recorded, putting 5 characters
        // in place of {0,2} moves the end from 15 to 18 and gives {0,18}; deleting {10,10} instead
        // moves it to 10 and gives {5,5}.
        const VLInteger movedEnd = oldEnd <= range.location ? oldEnd
            : oldEnd >= range.end()                         ? oldEnd + changeInLength
                                                            : after.end();
        const VLInteger begin = std::min(m_editedRange.location, range.location);
        m_editedRange = {begin, std::max(movedEnd, after.end()) - begin};
        m_changeInLength += changeInLength;
    }
    m_editedMask |= editedMask;
}

void VLTextStorage::processEditing()
{
    // While this is set, further edits are recorded but start no second pass.
    m_processing = true;
    emit willProcessEditing();
    fixAttributesInRange(m_editedRange);
    // The record is read only after the fixing, so edits made by willProcessEditing() handlers and
    // by the fixing itself are part of the report. It is cleared before the signal, so a handler
    // that edits the text starts a fresh record.
    const int mask = m_editedMask;
    const VLRange range = m_editedRange;
    const VLInteger change = m_changeInLength;
    m_editedMask = 0;
    m_editedRange = VLNotFoundRange;
    m_changeInLength = 0;
    m_processing = false;
    emit didProcessEditing(mask, range, change);
}

void VLTextStorage::fixAttributesInRange(VLRange range)
{
    std::vector<VLRange> runs;
    enumerateAttribute(VLLineFoldingAttributeKey, range, [&](const QVariant &value, VLRange run, bool &) {
        if (value.toBool() && run.length >= 2)
            runs.push_back(run);
    });
    for (const VLRange &run : runs) {
        // If the fold reaches the end of its last line, that line's break is taken out of it. For
        // lines {0,3} and {3,3}, each ending in one break character, a fold of {0,6} loses the
        // attribute on {5,1}. The placeholder is added only when the fold starts at the beginning
        // of a line.
        const VLLineBounds line = VLStringGetLineBounds(string(), run);
        if (run.end() == line.end && line.contentsEnd < line.end)
            removeAttribute(VLLineFoldingAttributeKey, {line.contentsEnd, line.end - line.contentsEnd});
        if (run.location == line.begin)
            addFoldingPlaceholder(run, line.end);
    }
}

void VLTextStorage::addFoldingPlaceholder(VLRange run, VLInteger lineEnd)
{
    // The cast to long matters: asprintf() reads the argument by its format, so this type and
    // VLLineFoldingPlaceholderLabelFormat must be changed together.
    const auto lineCount = long(characterLineRangesForCharacterRange({run.location, lineEnd - run.location}).size());
    const QString label = QString::asprintf(VLLineFoldingPlaceholderLabelFormat, lineCount);
    // Without a font attribute at that character this is a default QFont.
    const QFont font = attribute(VLFontAttributeName, run.location).value<QFont>();
    const VLRange first{run.location, 1};
    addAttribute(VLAttachmentAttributeName,
                 QVariant::fromValue(std::make_shared<VLLineFoldingTextAttachment>(label, font)), first);
    addAttribute(VLToolTipAttributeName, VLLineFoldingPlaceholderToolTip, first);
    addAttribute(VLCursorAttributeName, QVariant::fromValue(QCursor(Qt::ArrowCursor)), first);
}

void VLTextStorage::updateAttributesToReflectFoldedCharacters(const std::vector<VLRange> &folded)
{
    beginEditing();
    std::vector<VLRange> previous;
    enumerateAttribute(VLLineFoldingAttributeKey, {0, length()}, [&](const QVariant &value, VLRange run, bool &) {
        // Any value counts as an old fold here, even false, whereas fixAttributesInRange() looks
        // for true.
        if (value.isValid())
            previous.push_back(run);
    });
    for (const VLRange &run : previous)
        removeAttribute(VLLineFoldingAttributeKey, run);
    for (const VLRange &range : folded) {
        if (range.length > 0)
            addAttribute(VLLineFoldingAttributeKey, true, range);
    }
    endEditing();
}

std::vector<VLRange> VLTextStorage::characterLineRangesForCharacterRange(VLRange range) const
{
    const VLLineRangeTable &lines = lineRanges();
    // Lines that end at or before the range's location are neither taken nor
    // end the walk, so it may start at the first line that ends after it.
    auto line = std::upper_bound(lines.begin(), lines.end(), range.location,
                                 [](VLInteger location, const VLRange &each) { return location < each.end(); });
    std::vector<VLRange> touched;
    for (; line != lines.end(); ++line) {
        const VLRange each = *line;
        // A line is taken if it holds the range's start or starts within the range; the first test
        // lets an empty range still yield its line. With lines {0,3}, {3,3} and {6,2}, the range
        // {4,3} starts at the second line and also takes the third, whose end at 8 lies past 7 and
        // stops the walk.
        if (each.contains(range.location) || range.contains(each.location))
            touched.push_back(each);
        if (each.location >= range.end() || each.end() > range.end())
            break;
    }
    return touched;
}
