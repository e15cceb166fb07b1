/*
 * Parses JSON or JSON5 text into a tree of values and prints that tree again in one fixed layout.
 * JSONParser builds the tree in a single pass; write() then walks it and goes back to the same
 * parser for each string value, because the tree holds just the position of its opening quote. The
 * source text must therefore stay alive and unchanged until writing ends, and readDocument() must
 * have succeeded before readStringAt() is used. Sorting and the dropping of repeated keys happen
 * while writing, so the tree itself keeps the members as they were read.
 */
#include "TSJSONNormalizer.h"

#include "VLMemoryAdvice.h"
#include "VLSharedSubstring.h"

#include <QStringBuilder>

#include <algorithm>
#include <vector>

namespace {

// One node of the parsed document. The kind decides which other field counts: text for Number,
// sourcePosition for String, items for Array, members for Object; the rest keep their defaults.
struct Value
{
    enum Kind { Null, False, True, Number, String, Array, Object };
    Kind kind = Null;
    // The number's JSON form.
    QString text;
    // A string's opening quote in the source: its characters are decoded
    // again as they are written, so that the megabytes of a source map's
    // strings are never held twice.
    qsizetype sourcePosition = 0;
    std::vector<Value> items;
    // In source order with repeated keys still present; sortedMembers() settles both when the
    // object is written.
    std::vector<std::pair<QString, Value>> members;
};

// The line and paragraph separators (0x2028, 0x2029) and the byte order mark (0xFEFF) are listed
// because their categories are not Separator_Space, so the default branch would miss them. Taking
// 0xFEFF as space lets a text that begins with a byte order mark be read.
bool isJSON5Space(QChar c)
{
    switch (c.unicode()) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x2028:
    case 0x2029:
    case 0xFEFF:
        return true;
    default:
        return c.category() == QChar::Separator_Space;
    }
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

// Also the test for where a word or number ends: readWord(), readNumber() and readHexNumber()
// refuse a token that is directly followed by such a character, as in nullable or 12px.
bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || c.isDigit() || c.category() == QChar::Mark_NonSpacing
        || c.category() == QChar::Mark_SpacingCombining || c.category() == QChar::Punctuation_Connector;
}

// Answers -1 for a character that is no hexadecimal digit; readHex() takes that as a fault,
// readHexNumber() as the end of the digits.
int hexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Recursive descent over the UTF-16 text; every parse function leaves the
// position after what it read and answers false on the first fault.
class JSONParser
{
public:
    explicit JSONParser(const QString &text)
        : m_text(text)
    {
    }

    // The final atEnd() refuses text after the first value, such as 12 13. Empty text, or text of
    // nothing but comments, fails in readValue().
    bool readDocument(Value &value)
    {
        return skipSpaceAndComments() && readValue(value, 0) && skipSpaceAndComments() && atEnd();
    }

    // The string whose opening quote stands at position, handed to append in
    // runs of decoded characters; false on a fault.
    template <class Append> bool readStringAt(qsizetype position, Append &&append)
    {
        // Moves the shared position, so this must not be called in the middle of readDocument().
        // The position must be that of an opening quote, since readString() takes whatever stands
        // there as the closing quote to look for.
        m_position = position;
        return readString(append);
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Past the end this answers a null QChar, which equals none of the characters the callers
    // compare with and is neither digit nor letter, so they can look ahead without a bounds check.
    // A U+0000 in the text looks the same; atEnd() tells the two apart.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : QChar();
    }

    // Fails on an unclosed block comment alone. A line comment may run to the end of the text, and
    // a single slash is left in place for the caller to refuse.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (isJSON5Space(c)) {
                ++m_position;
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n' && peek() != u'\r' && peek() != QChar(0x2028)
                       && peek() != QChar(0x2029))
                    ++m_position;
            } else if (c == u'/' && peek(1) == u'*') {
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_position + 2);
                if (end < 0)
                    return false;
                m_position = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool readValue(Value &value, int depth)
    {
        // The outermost value has depth 0 and each container adds one. 512 arrays inside each
        // other pass when the innermost is empty, but a 12 inside that one would be at depth 512
        // and is refused. The limit also bounds the recursion of write(), which descends the same
        // tree.
        if (depth >= TSJSONNormalizer::MaximumDepth || atEnd())
            return false;
        const QChar c = peek();
        if (c == u'{')
            return readObject(value, depth + 1);
        if (c == u'[')
            return readArray(value, depth + 1);
        if (c == u'"' || c == u'\'') {
            value.kind = Value::String;
            value.sourcePosition = m_position;
            // Decodes the string for its faults alone and throws the characters away; write()
            // relies on this check when it ignores the result of the second reading.
            return readString([](QStringView) {});
        }
        // The comma expression sets the kind and then returns true. A word that matches none of
        // the three falls through to readNumber(), which refuses it.
        if (readWord(u"null"))
            return value.kind = Value::Null, true;
        if (readWord(u"true"))
            return value.kind = Value::True, true;
        if (readWord(u"false"))
            return value.kind = Value::False, true;
        value.kind = Value::Number;
        return readNumber(value.text);
    }

    bool readWord(QStringView word)
    {
        if (!QStringView(m_text).mid(m_position).startsWith(word))
            return false;
        // Without this check the start of nullable would be taken for null. The position has not
        // moved yet, so the caller can try another word.
        if (isIdentifierPart(peek(word.size())))
            return false;
        m_position += word.size();
        return true;
    }

    bool readObject(Value &value, int depth)
    {
        value.kind = Value::Object;
        ++m_position;
        // Closing braces are looked for at the top of the loop, which is what permits a trailing
        // comma: after the comma in {a:1,} the next round finds the brace. In {a:1,,} the next
        // round finds a second comma, which readKey() refuses.
        for (;;) {
            if (!skipSpaceAndComments())
                return false;
            if (peek() == u'}') {
                ++m_position;
                return true;
            }
            QString key;
            if (!readKey(key) || !skipSpaceAndComments() || peek() != u':')
                return false;
            ++m_position;
            Value member;
            if (!skipSpaceAndComments() || !readValue(member, depth) || !skipSpaceAndComments())
                return false;
            value.members.emplace_back(std::move(key), std::move(member));
            if (peek() == u',') {
                ++m_position;
                continue;
            }
            if (peek() != u'}')
                return false;
        }
    }

    // Follows the same loop as readObject(): [1,] is accepted, while [,] and [1,,2] fail because
    // readValue() finds a comma where a value must begin.
    bool readArray(Value &value, int depth)
    {
        value.kind = Value::Array;
        ++m_position;
        for (;;) {
            if (!skipSpaceAndComments())
                return false;
            if (peek() == u']') {
                ++m_position;
                return true;
            }
            Value item;
            if (!readValue(item, depth) || !skipSpaceAndComments())
                return false;
            value.items.push_back(std::move(item));
            if (peek() == u',') {
                ++m_position;
                continue;
            }
            if (peek() != u']')
                return false;
        }
    }

    // A key is decoded and stored at once, unlike a string value, because sortedMembers() has to
    // compare keys. An unquoted key is taken as written, without escapes, and ends at the first
    // character that isIdentifierPart() rejects.
    bool readKey(QString &key)
    {
        if (peek() == u'"' || peek() == u'\'') {
            key.clear();
            return readString([&key](QStringView run) { key.append(run); });
        }
        if (!isIdentifierStart(peek()))
            return false;
        const qsizetype start = m_position;
        while (!atEnd() && isIdentifierPart(peek()))
            ++m_position;
        key = m_text.mid(start, m_position - start);
        return true;
    }

    bool readHex(int digits, char32_t &code)
    {
        code = 0;
        for (int i = 0; i < digits; ++i) {
            const int digit = hexDigitValue(peek());
            if (digit < 0)
                return false;
            code = code * 16 + char32_t(digit);
            ++m_position;
        }
        return true;
    }

    // A character that ends a run of a string's plain characters: its quote,
    // an escape, or a control character (a fault; a tab is allowed).
    static bool endsPlainRun(char16_t c, char16_t quote)
    {
        return c == quote || c == u'\\' || (c < 0x20 && c != u'\t');
    }

    // Hands the characters to append in runs: a plain run in one piece, an
    // escape as its one character.
    template <class Append> bool readString(Append &&append)
    {
        // The string must end with the quote that opened it, so the other kind of quote is plain
        // text inside. A source of "a\nb" reaches append as three runs: a, a line feed, b.
        const char16_t quote = peek().unicode();
        ++m_position;
        const char16_t *const units = reinterpret_cast<const char16_t *>(m_text.constData());
        const qsizetype size = m_text.size();
        while (m_position < size) {
            const qsizetype runStart = m_position;
            while (m_position < size && !endsPlainRun(units[m_position], quote))
                ++m_position;
            if (m_position > runStart)
                append(QStringView(units + runStart, m_position - runStart));
            if (m_position >= size)
                return false;
            const char16_t c = units[m_position++];
            if (c == quote)
                return true;
            if (c != u'\\')
                return false;
            if (!readEscape(append))
                return false;
        }
        return false;
    }

    template <class Append> bool readEscape(Append &&append)
    {
        if (atEnd())
            return false;
        const QChar c = peek();
        ++m_position;
        char32_t code = 0;
        // The view points at the lambda's own parameter, so append must use or copy the character
        // before it returns.
        const auto one = [&append](char16_t unit) {
            append(QStringView(&unit, 1));
            return true;
        };
        switch (c.unicode()) {
        case u'b':
            return one(u'\b');
        case u'f':
            return one(u'\f');
        case u'n':
            return one(u'\n');
        case u'r':
            return one(u'\r');
        case u't':
            return one(u'\t');
        case u'v':
            return one(u'\v');
        case u'0':
            if (peek().isDigit())
                return false;
            return one(0);
        case u'x':
            if (!readHex(2, code))
                return false;
            return one(char16_t(code));
        case u'u':
            if (!readHex(4, code))
                return false;
            return one(char16_t(code));
        case u'\r':
            // A line continuation: the break is not part of the string.
            if (peek() == u'\n')
                ++m_position;
            return true;
        case u'\n':
        case 0x2028:
        case 0x2029:
            return true;
        // An escape without a meaning of its own stands for the character itself, so \/ gives a
        // slash and \' an apostrophe. The digits 1 to 9 are refused here.
        default:
            if (c.isDigit())
                return false;
            return one(c.unicode());
        }
    }

    // Leaves the number in JSON's form: the sign, integer digits, fraction
    // and exponent as written; hexadecimal integers in decimal.
    bool readNumber(QString &number)
    {
        QString sign;
        if (peek() == u'-' || peek() == u'+') {
            if (peek() == u'-')
                sign = QStringLiteral("-");
            ++m_position;
        }
        if (readWord(u"Infinity") || readWord(u"NaN"))
            return false;
        if (peek() == u'0' && (peek(1) == u'x' || peek(1) == u'X'))
            return readHexNumber(sign, number);
        const qsizetype integerStart = m_position;
        while (peek().isDigit())
            ++m_position;
        QString integer = m_text.mid(integerStart, m_position - integerStart);
        // A single 0 passes and 007 is refused, as JSON allows no leading zeros.
        if (integer.size() > 1 && integer.startsWith(u'0'))
            return false;
        QString fraction;
        if (peek() == u'.') {
            ++m_position;
            const qsizetype fractionStart = m_position;
            while (peek().isDigit())
                ++m_position;
            fraction = m_text.mid(fractionStart, m_position - fractionStart);
        }
        // One side of the point may be missing but not both: .5 becomes 0.5 and 5. becomes 5,
        // while a point or a sign alone is a fault.
        if (integer.isEmpty() && fraction.isEmpty())
            return false;
        if (integer.isEmpty())
            integer = QStringLiteral("0");
        QString exponent;
        if (peek() == u'e' || peek() == u'E') {
            const qsizetype exponentStart = m_position;
            ++m_position;
            if (peek() == u'+' || peek() == u'-')
                ++m_position;
            if (!peek().isDigit())
                return false;
            while (peek().isDigit())
                ++m_position;
            exponent = m_text.mid(exponentStart, m_position - exponentStart);
        }
        // The pieces are joined as text and never converted to a number, so no precision is lost:
        // +.50e3 becomes 0.50e3.
        number = sign % integer % (fraction.isEmpty() ? QString() : u'.' % fraction) % exponent;
        return !isIdentifierPart(peek());
    }

    bool readHexNumber(const QString &sign, QString &number)
    {
        m_position += 2;
        const qsizetype start = m_position;
        while (hexDigitValue(peek()) >= 0)
            ++m_position;
        bool ok = false;
        // 0xFF becomes 255 and -0x10 becomes -16. The conversion fails when no digit follows the x
        // or when the value needs more than 64 bits, and then the whole document is refused.
        const qulonglong magnitude = m_text.mid(start, m_position - start).toULongLong(&ok, 16);
        if (!ok || isIdentifierPart(peek()))
            return false;
        number = sign % QString::number(magnitude);
        return true;
    }

    const QString &m_text;
    qsizetype m_position = 0;
};

// Whether JSON writes the character as an escape.
bool needsEscape(char16_t c)
{
    return c == u'"' || c == u'\\' || c < 0x20;
}

// The characters as they stand inside a JSON string: runs that need no
// escape appended whole.
void appendEscaped(QString &out, QStringView characters)
{
    const char16_t *const units = characters.utf16();
    const qsizetype size = characters.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (!needsEscape(c))
            continue;
        // Writes the plain characters before the one to escape, and the next run begins behind it.
        // For a"b this appends a, then the escaped quote, and the line after the loop appends b.
        out.append(QStringView(units + runStart, i - runStart));
        runStart = i + 1;
        switch (c) {
        case u'"':
            out.append(u"\\\"");
            break;
        case u'\\':
            out.append(u"\\\\");
            break;
        case u'\b':
            out.append(u"\\b");
            break;
        case u'\f':
            out.append(u"\\f");
            break;
        case u'\n':
            out.append(u"\\n");
            break;
        case u'\r':
            out.append(u"\\r");
            break;
        case u'\t':
            out.append(u"\\t");
            break;
        default:
            out.append(QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0')));
        }
    }
    out.append(QStringView(units + runStart, size - runStart));
}

void appendQuoted(QString &out, QStringView string)
{
    out.append(u'"');
    appendEscaped(out, string);
    out.append(u'"');
}

void appendIndent(QString &out, int level)
{
    out.resize(out.size() + 2 * level, u' ');
}

// Of repeated keys the last one counts; the rest sorted by key.
std::vector<const std::pair<QString, Value> *> sortedMembers(const Value &object)
{
    std::vector<const std::pair<QString, Value> *> members;
    for (const auto &member : object.members)
        members.push_back(&member);
    // The sort has to be stable: equal keys stay in source order, so that the loop below, which
    // replaces an earlier entry with a later one, ends with the last. For b:1, a:2, b:3 the result
    // is a:2, b:3. The pointers refer into object.members and hold while that vector is unchanged.
    std::stable_sort(members.begin(), members.end(), [](auto *a, auto *b) { return a->first < b->first; });
    std::vector<const std::pair<QString, Value> *> unique;
    for (auto *member : members) {
        if (!unique.empty() && unique.back()->first == member->first)
            unique.back() = member;
        else
            unique.push_back(member);
    }
    return unique;
}

// Starts at the current end of the output; the caller has already written the indentation and the
// key. The level is that of the line the value begins on, so items are indented by level + 1 and
// the closing bracket by level.
void write(QString &out, JSONParser &source, const Value &value, int level)
{
    switch (value.kind) {
    case Value::Null:
        out.append(u"null");
        return;
    case Value::False:
        out.append(u"false");
        return;
    case Value::True:
        out.append(u"true");
        return;
    case Value::Number:
        out.append(value.text);
        return;
    case Value::String:
        out.append(u'"');
        // The source was read whole before: the string reads again.
        source.readStringAt(value.sourcePosition, [&out](QStringView run) { appendEscaped(out, run); });
        out.append(u'"');
        return;
    case Value::Array:
        if (value.items.empty()) {
            out.append(u"[]");
            return;
        }
        out.append(u"[\n");
        for (size_t i = 0; i < value.items.size(); ++i) {
            appendIndent(out, level + 1);
            write(out, source, value.items[i], level + 1);
            out.append(i + 1 < value.items.size() ? u",\n" : u"\n");
        }
        appendIndent(out, level);
        out.append(u']');
        return;
    case Value::Object: {
        const auto members = sortedMembers(value);
        if (members.empty()) {
            out.append(u"{}");
            return;
        }
        out.append(u"{\n");
        for (size_t i = 0; i < members.size(); ++i) {
            appendIndent(out, level + 1);
            appendQuoted(out, members[i]->first);
            out.append(u": ");
            write(out, source, members[i]->second, level + 1);
            out.append(i + 1 < members.size() ? u",\n" : u"\n");
        }
        appendIndent(out, level);
        out.append(u'}');
        return;
    }
    }
}

} // namespace

std::optional<QString> TSJSONNormalizer::normalizedJSONBetweenLineFeeds(const QString &text)
{
    Value document;
    JSONParser source(text);
    if (!source.readDocument(document))
        return std::nullopt;
    QString out;
    // Pretty-printing seldom adds half again; a deeper document grows the string.
    out.reserve(text.size() + text.size() / 2 + 2);
    // The size is in bytes, two for each QChar, and describes the buffer that reserve() has just
    // made, so the call has to follow it.
    VLAdviseHugePages(out.data(), size_t(out.capacity()) * sizeof(QChar));
    out.append(u'\n');
    write(out, source, document, 0);
    out.append(u'\n');
    return out;
}

std::optional<QString> TSJSONNormalizer::normalizedJSON(const QString &text)
{
    const std::optional<QString> between = normalizedJSONBetweenLineFeeds(text);
    if (!between)
        return std::nullopt;
    // Leaves out the line feed at each end: for 12 the longer form has 4 characters, and the part
    // begins at 1 and is 2 long. A document writes at least one character, so the length is above
    // zero.
    return VLSharedSubstring(*between, 1, between->size() - 2);
}
