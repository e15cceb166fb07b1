/*
 * Turns JSON5 text into plain JSON with one fixed layout, so that documents differing only in
 * spacing, comments, key order or quoting come out the same. The text is first parsed as a whole
 * into a tree of Value nodes, and only a complete document without faults is then written out,
 * indented by two spaces per level with object keys sorted. For example, {b: 1, a: [0x10,],}
 * becomes an object in which "a", holding 16 in an array, comes before "b". The read functions
 * share one position that only moves forward; after a fault it means nothing and the whole parse
 * is dropped.
 */
#include "TSJSONNormalizer.h"

#include <QStringBuilder>

#include <algorithm>
#include <vector>

namespace {

// One node of the parsed tree. The kind decides which of the other fields counts.
struct Value
{
    enum Kind { Null, False, True, Number, String, Array, Object };
    Kind kind = Null;
    // The number's JSON form, or the string's characters.
    QString text;
    std::vector<Value> items;
    // Kept in document order, repeated keys included; sortedMembers() settles both when the object
    // is written.
    std::vector<std::pair<QString, Value>> members;
};

// U+FEFF counts as space, so a byte-order mark at the start of the text is skipped like a blank.
// The default branch takes in the other Unicode space separators, such as U+3000.
bool isJSON5Space(QChar c)
{
    switch (c.unicode()) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0xA0: case 0x2028: case 0x2029: case 0xFEFF:
        return true;
    default:
        return c.category() == QChar::Separator_Space;
    }
}

// Looks at one UTF-16 unit, and a surrogate is no letter, so a key with a letter beyond U+FFFF has
// to be quoted.
bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

// Also tells where a word or number ends: nullable is not null with something after it, and 12px
// is not the number 12.
bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || c.isDigit() || c.category() == QChar::Mark_NonSpacing
        || c.category() == QChar::Mark_SpacingCombining || c.category() == QChar::Punctuation_Connector;
}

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
    // Keeps only a reference to the text, so the string must outlive the parser.
    explicit JSONParser(const QString &text) : m_text(text) {}

    // A document is one value of any kind. Space and comments may stand on both sides, but
    // anything else after the value is a fault, so "1 2" is refused.
    bool readDocument(Value &value)
    {
        return skipSpaceAndComments() && readValue(value, 0) && skipSpaceAndComments() && atEnd();
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // Past the end this gives the null character, which is no bracket, quote, digit or identifier
    // character, so comparisons fail there and the digit loops stop by themselves.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : QChar();
    }

    // Fails only on a block comment without an end. A lone slash stays where it is, for the next
    // read to refuse.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (isJSON5Space(c)) {
                ++m_position;
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n' && peek() != u'\r' && peek() != QChar(0x2028) && peek() != QChar(0x2029))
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

    // The depth is the number of arrays and objects around the value, 0 for the document itself.
    // The limit bounds the recursion here and, because write() walks the same tree, in the writer
    // too.
    bool readValue(Value &value, int depth)
    {
        if (depth >= TSJSONNormalizer::MaximumDepth || atEnd())
            return false;
        const QChar c = peek();
        if (c == u'{')
            return readObject(value, depth + 1);
        if (c == u'[')
            return readArray(value, depth + 1);
        if (c == u'"' || c == u'\'') {
            value.kind = Value::String;
            return readString(value.text);
        }
        // readWord() leaves the position alone when it does not match, so the words can be tried
        // in turn. Whatever is none of them must be a number, or readNumber() refuses it.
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
        if (isIdentifierPart(peek(word.size())))
            return false;
        m_position += word.size();
        return true;
    }

    // Called with the position on the opening brace. The closing brace is looked for at the top of
    // the loop, which admits both {} and a comma before the brace, while {,} fails because a comma
    // is no key.
    bool readObject(Value &value, int depth)
    {
        value.kind = Value::Object;
        ++m_position;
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
            // Without a comma only the closing brace may follow; it is left for the next round to
            // consume.
            if (peek() != u'}')
                return false;
        }
    }

    // Works as readObject() does: [1,] has one item, and [,] fails in readValue().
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

    bool readKey(QString &key)
    {
        if (peek() == u'"' || peek() == u'\'')
            return readString(key);
        if (!isIdentifierStart(peek()))
            return false;
        const qsizetype start = m_position;
        while (!atEnd() && isIdentifierPart(peek()))
            ++m_position;
        key = m_text.mid(start, m_position - start);
        return true;
    }

    // Needs exactly the given number of digits. The digits 4 and 1 give 4 * 16 + 1 = 65, the
    // letter A.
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

    // Either quote may open a string, and only the same one closes it, so the other can stand
    // inside unescaped.
    bool readString(QString &string)
    {
        const QChar quote = peek();
        ++m_position;
        string.clear();
        while (!atEnd()) {
            const QChar c = peek();
            ++m_position;
            if (c == quote)
                return true;
            // Raw control characters other than tab are refused, line feeds and carriage returns
            // among them. Such a break may stand in a string only behind a backslash, where
            // readEscape() takes it.
            if (c.unicode() < 0x20 && c != u'\t')
                return false;
            if (c != u'\\') {
                string.append(c);
                continue;
            }
            if (!readEscape(string))
                return false;
        }
        return false;
    }

    bool readEscape(QString &string)
    {
        if (atEnd())
            return false;
        const QChar c = peek();
        ++m_position;
        char32_t code = 0;
        switch (c.unicode()) {
        case u'b': string.append(u'\b'); return true;
        case u'f': string.append(u'\f'); return true;
        case u'n': string.append(u'\n'); return true;
        case u'r': string.append(u'\r'); return true;
        case u't': string.append(u'\t'); return true;
        case u'v': string.append(u'\v'); return true;
        case u'0':
            if (peek().isDigit())
                return false;
            string.append(QChar(0));
            return true;
        case u'x':
            if (!readHex(2, code))
                return false;
            string.append(QChar(char16_t(code)));
            return true;
        case u'u':
            if (!readHex(4, code))
                return false;
            string.append(QChar(char16_t(code)));
            return true;
        case u'\r':
            // A line continuation: the break is not part of the string.
            if (peek() == u'\n')
                ++m_position;
            return true;
        case u'\n': case 0x2028: case 0x2029:
            return true;
        default:
            // The escapes \1 to \9 are faults. Another character stands for itself, so \' gives an
            // apostrophe.
            if (c.isDigit())
                return false;
            string.append(c);
            return true;
        }
    }

    // Leaves the number in JSON's form: the sign, integer digits, fraction
    // and exponent as written; hexadecimal integers in decimal.
    bool readNumber(QString &number)
    {
        // JSON allows no plus sign, so it is read and dropped: +.5 gives 0.5, 5. gives 5 and -0x1F
        // gives -31. Decimal digits are copied as text and not converted, so a long number loses
        // no precision.
        QString sign;
        if (peek() == u'-' || peek() == u'+') {
            if (peek() == u'-')
                sign = QStringLiteral("-");
            ++m_position;
        }
        // JSON has no form for these values, so the document is refused rather than altered.
        if (readWord(u"Infinity") || readWord(u"NaN"))
            return false;
        if (peek() == u'0' && (peek(1) == u'x' || peek(1) == u'X'))
            return readHexNumber(sign, number);
        const qsizetype integerStart = m_position;
        while (peek().isDigit())
            ++m_position;
        QString integer = m_text.mid(integerStart, m_position - integerStart);
        // 012 is refused; a single 0, as in 0.5, is not.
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
        number = sign % integer % (fraction.isEmpty() ? QString() : u'.' % fraction) % exponent;
        return !isIdentifierPart(peek());
    }

    // Called with the position on the 0 of the prefix. The value must fit in 64 bits;
    // toULongLong() reports a larger one as a failure, and likewise a bare 0x without digits.
    bool readHexNumber(const QString &sign, QString &number)
    {
        m_position += 2;
        const qsizetype start = m_position;
        while (hexDigitValue(peek()) >= 0)
            ++m_position;
        bool ok = false;
        const qulonglong magnitude = m_text.mid(start, m_position - start).toULongLong(&ok, 16);
        if (!ok || isIdentifierPart(peek()))
            return false;
        number = sign % QString::number(magnitude);
        return true;
    }

    const QString &m_text;
    qsizetype m_position = 0;
};

void appendQuoted(QString &out, const QString &string)
{
    out.append(u'"');
    for (const QChar c : string) {
        switch (c.unicode()) {
        case u'"': out.append(u"\\\""); break;
        case u'\\': out.append(u"\\\\"); break;
        case u'\b': out.append(u"\\b"); break;
        case u'\f': out.append(u"\\f"); break;
        case u'\n': out.append(u"\\n"); break;
        case u'\r': out.append(u"\\r"); break;
        case u'\t': out.append(u"\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
    }
    out.append(u'"');
}

void appendIndent(QString &out, int level)
{
    out.append(QString(2 * level, u' '));
}

// Of repeated keys the last one counts; the rest sorted by key.
std::vector<const std::pair<QString, Value> *> sortedMembers(const Value &object)
{
    // Pointers spare copying whole subtrees; they hold only while the object is neither changed
    // nor freed.
    std::vector<const std::pair<QString, Value> *> members;
    for (const auto &member : object.members)
        members.push_back(&member);
    // The stable sort keeps equal keys in document order, so the loop below ends up with the last
    // one written: b: 1, a: 2, b: 3 leaves a: 2, b: 3.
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

// Starts right where the output ends, as the caller has already written the indent or key. The
// level is that of the line on which the value starts, so items go one deeper and the closing
// bracket returns to it.
void write(QString &out, const Value &value, int level)
{
    switch (value.kind) {
    case Value::Null: out.append(u"null"); return;
    case Value::False: out.append(u"false"); return;
    case Value::True: out.append(u"true"); return;
    case Value::Number: out.append(value.text); return;
    case Value::String: appendQuoted(out, value.text); return;
    case Value::Array:
        if (value.items.empty()) {
            out.append(u"[]");
            return;
        }
        out.append(u"[\n");
        for (size_t i = 0; i < value.items.size(); ++i) {
            appendIndent(out, level + 1);
            write(out, value.items[i], level + 1);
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
            write(out, members[i]->second, level + 1);
            out.append(i + 1 < members.size() ? u",\n" : u"\n");
        }
        appendIndent(out, level);
        out.append(u'}');
        return;
    }
    }
}

} // namespace

// Gives no string unless the text is exactly one JSON5 value; empty text gives none either. The
// output has no line break at its end.
std::optional<QString> TSJSONNormalizer::normalizedJSON(const QString &text)
{
    Value document;
    if (!JSONParser(text).readDocument(document))
        return std::nullopt;
    QString out;
    out.reserve(text.size() + text.size() / 2);
    write(out, document, 0);
    return out;
}
