/*
 * Extracts the readable text from RTF data and drops the formatting. RTFParser goes through the
 * bytes once, keeping a stack of group states so that a setting made inside braces ends with them.
 * Plain bytes and \'hh escapes collect in a buffer that is decoded with the current code page,
 * while characters known as Unicode go straight to the text. The buffer has to be flushed before
 * such a character is added or the code page changes, or the text would come out in the wrong
 * order or wrongly decoded.
 */
#include "TSRTFTextReader.h"

#include "TSStringEncoding.h"

#include <QHash>

#include <vector>

namespace {

// What a group inherits from the one around it and gives back at its closing brace. A group inside
// a skipped one is therefore skipped too.
struct GroupState
{
    bool skipped = false;
    // Characters that stand in for each \u character (\uc).
    int fallbackCount = 1;
};

// Destinations whose content is no body text.
bool isSkippedDestination(const QByteArray &word)
{
    static const QList<QByteArray> destinations = {
        "fonttbl",   "colortbl",     "stylesheet", "info",
        "pict",      "object",       "themedata",  "colorschememapping",
        "datastore", "latentstyles", "listtable",  "listoverridetable",
        "rsidtbl",   "generator",    "xmlnstbl",   "mmathPr",
        "fldinst",   "header",       "headerl",    "headerr",
        "headerf",   "footer",       "footerl",    "footerr",
        "footerf",   "footnote",     "filetbl",    "revtbl",
        "pgdsctbl",  "nonshppict",   "bkmkstart",  "bkmkend",
    };
    return destinations.contains(word);
}

// An empty string means that the word stands for no character. Cells end in a tab and rows in a
// line feed, so a\cell b\cell\row comes out as a, tab, b, tab, line feed.
QString characterForWord(const QByteArray &word)
{
    static const QHash<QByteArray, QString> characters = {
        {"par", QStringLiteral("\n")},         {"line", QStringLiteral("\n")},
        {"sect", QStringLiteral("\n")},        {"page", QStringLiteral("\n")},
        {"row", QStringLiteral("\n")},         {"tab", QStringLiteral("\t")},
        {"cell", QStringLiteral("\t")},        {"emdash", QStringLiteral("—")},
        {"endash", QStringLiteral("–")},       {"bullet", QStringLiteral("•")},
        {"lquote", QStringLiteral("‘")},       {"rquote", QStringLiteral("’")},
        {"ldblquote", QStringLiteral("“")},    {"rdblquote", QStringLiteral("”")},
        {"emspace", QStringLiteral("\u2003")}, {"enspace", QStringLiteral("\u2002")},
        {"qmspace", QStringLiteral("\u2005")},
    };
    return characters.value(word);
}

class RTFParser
{
public:
    explicit RTFParser(const QByteArray &data)
        : m_data(data)
    {
    }

    std::optional<QString> read()
    {
        std::vector<GroupState> groups;
        GroupState state;
        // True just for the token that directly follows an opening brace; a word names a
        // destination in that place alone.
        bool destinationPending = false;
        while (m_position < m_data.size()) {
            const char c = m_data[m_position++];
            if (c == '{') {
                if (groups.size() >= size_t(TSRTFTextReader::MaximumDepth))
                    return std::nullopt;
                groups.push_back(state);
                destinationPending = true;
                continue;
            }
            if (c == '}') {
                if (groups.empty())
                    return std::nullopt;
                // Decodes what the group left in the buffer, so that a character's bytes are not
                // joined across the closing brace.
                flushBytes();
                state = groups.back();
                groups.pop_back();
                destinationPending = false;
                continue;
            }
            if (c == '\\') {
                readControl(state, destinationPending);
                destinationPending = false;
                continue;
            }
            destinationPending = false;
            if (c == '\r' || c == '\n' || state.skipped)
                continue;
            m_pendingBytes.append(c);
        }
        // A group still open at the end means the data is cut short or damaged, and the text read
        // so far is not returned.
        if (!groups.empty())
            return std::nullopt;
        flushBytes();
        return m_text;
    }

private:
    // Bytes are decoded together rather than singly because a code page may use two bytes for one
    // character. If decoding fails they are taken as Latin-1, so that the text is not lost.
    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        std::optional<QString> decoded = m_codePage.decodedString(m_pendingBytes);
        m_text.append(decoded ? *decoded : QString::fromLatin1(m_pendingBytes));
        m_pendingBytes.clear();
    }

    void appendText(const GroupState &state, const QString &text)
    {
        if (state.skipped)
            return;
        flushBytes();
        m_text.append(text);
    }

    // Expects the position just behind the backslash. A letter begins a control word with an
    // optional number; another character is a symbol by itself. A backslash that ends the data is
    // ignored.
    void readControl(GroupState &state, bool atGroupStart)
    {
        if (m_position >= m_data.size())
            return;
        const char symbol = m_data[m_position];
        if (!std::isalpha(static_cast<unsigned char>(symbol))) {
            ++m_position;
            readControlSymbol(state, symbol, atGroupStart);
            return;
        }
        const qsizetype start = m_position;
        while (m_position < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_position])))
            ++m_position;
        const QByteArray word = m_data.mid(start, m_position - start);
        const qsizetype numberStart = m_position;
        if (m_position < m_data.size() && m_data[m_position] == '-')
            ++m_position;
        while (m_position < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_position])))
            ++m_position;
        const QByteArray digits = m_data.mid(numberStart, m_position - numberStart);
        const bool hasParameter = !digits.isEmpty() && digits != "-";
        const int parameter = hasParameter ? digits.toInt() : 0;
        // One space after a control word belongs to the word and is no text; a second one would be
        // kept.
        if (m_position < m_data.size() && m_data[m_position] == ' ')
            ++m_position;
        readControlWord(state, word, hasParameter, parameter, atGroupStart);
    }

    void readControlSymbol(GroupState &state, char symbol, bool atGroupStart)
    {
        switch (symbol) {
        case '*':
            // An ignorable destination: its content is nothing we show.
            if (atGroupStart)
                state.skipped = true;
            return;
        case '\'': {
            // Near the end of the data fewer than two bytes may be left, so the position moves by
            // what was really taken. \'e9 adds the byte 0xE9, which is é in windows-1252.
            const QByteArray hex = m_data.mid(m_position, 2);
            m_position += hex.size();
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (ok && !state.skipped)
                m_pendingBytes.append(char(byte));
            return;
        }
        case '~':
            appendText(state, QStringLiteral("\u00A0"));
            return;
        case '_':
            appendText(state, QStringLiteral("\u2011"));
            return;
        case '-':
            return;
        case '\r':
        case '\n':
            appendText(state, QStringLiteral("\n"));
            return;
        // Escaped braces and backslashes arrive here as text, which keeps them out of the group
        // count in read().
        default:
            appendText(state, QString(QLatin1Char(symbol)));
            return;
        }
    }

    void readControlWord(GroupState &state, const QByteArray &word, bool hasParameter, int parameter, bool atGroupStart)
    {
        if (atGroupStart && isSkippedDestination(word)) {
            state.skipped = true;
            return;
        }
        if (word == "ansicpg" && hasParameter) {
            // The bytes collected so far belong to the previous code page. A number that gives no
            // valid encoding leaves that one in force.
            flushBytes();
            const TSStringEncoding codePage
                = TSStringEncoding::fromIANACharSetName(QByteArray("windows-") + QByteArray::number(parameter));
            if (codePage.isValid())
                m_codePage = codePage;
            return;
        }
        if (word == "uc" && hasParameter) {
            state.fallbackCount = std::max(0, parameter);
            return;
        }
        if (word == "u" && hasParameter) {
            // The parameter is a signed 16-bit number, so values from 32768 up are written as
            // negative: -3913 + 65536 = 61623, which is U+F0B7.
            appendText(state, QString(QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter))));
            skipFallbackCharacters(state.fallbackCount);
            return;
        }
        const QString character = characterForWord(word);
        if (!character.isEmpty())
            appendText(state, character);
    }

    // The characters after \u that readers without Unicode show instead;
    // a \'hh counts as one.
    void skipFallbackCharacters(int count)
    {
        for (int i = 0; i < count && m_position < m_data.size(); ++i) {
            const char c = m_data[m_position];
            // A brace ends the fallback early and is left for read(), which must see it to keep
            // the groups balanced.
            if (c == '{' || c == '}')
                return;
            // Skips all four bytes of \'hh. Cut-off data can put the position beyond the end,
            // which is why the loops compare with the size by less-than and not by equality.
            if (c == '\\' && m_position + 1 < m_data.size() && m_data[m_position + 1] == '\'')
                m_position += 4;
            else
                ++m_position;
        }
    }

    const QByteArray &m_data;
    qsizetype m_position = 0;
    QString m_text;
    QByteArray m_pendingBytes;
    // In force until an \ansicpg word names another. It applies to the whole document and is not
    // restored when a group closes.
    TSStringEncoding m_codePage = TSStringEncoding::fromIANACharSetName("windows-1252");
};

} // namespace

std::optional<QString> TSRTFTextReader::plainTextOfRTF(const QByteArray &data)
{
    if (!data.startsWith("{\\rtf"))
        return std::nullopt;
    return RTFParser(data).read();
}
