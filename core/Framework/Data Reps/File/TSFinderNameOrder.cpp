#include "TSFinderNameOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

static int sign(int value)
{
    return (value > 0) - (value < 0);
}

// QString::compare() without regard to case, for ASCII names: the Unicode
// case folding of ASCII maps A to Z to a to z and leaves every other character.
static int compareASCIIWithoutCase(const QString &a, const QString &b)
{
    const auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    const qsizetype length = std::min(a.size(), b.size());
    const QChar *const unitsA = a.constData();
    const QChar *const unitsB = b.constData();
    for (qsizetype i = 0; i < length; ++i) {
        if (const int difference = int(folded(unitsA[i].unicode())) - int(folded(unitsB[i].unicode())))
            return difference;
    }
    return sign(int(a.size() > b.size()) - int(a.size() < b.size()));
}

TSFinderNameOrder::TSFinderNameOrder(QList<QString> names)
    : m_names(std::move(names))
{
    m_ascii.reserve(size_t(m_names.size()));
    for (const QString &name : std::as_const(m_names))
        m_ascii.push_back(QtPrivate::isAscii(QStringView(name)));
    // The C locale's collator compares without keys, and its keys would not
    // follow its comparison.
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return;
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_keys.reserve(size_t(m_names.size()));
    for (const QString &name : std::as_const(m_names))
        m_keys.push_back(collator.sortKey(name));
}

int TSFinderNameOrder::compare(qsizetype a, qsizetype b) const
{
    // Without keys (the C locale) the collation is the plain comparison
    // without regard to case, which the line below makes.
    if (!m_keys.empty()) {
        if (const int order = m_keys[size_t(a)].compare(m_keys[size_t(b)]))
            return sign(order);
    }
    // The ties of the collation, as finderCompare() breaks them.
    const bool ascii = m_ascii[size_t(a)] && m_ascii[size_t(b)];
    const int order = ascii ? compareASCIIWithoutCase(m_names.at(a), m_names.at(b))
                            : QString::compare(m_names.at(a), m_names.at(b), Qt::CaseInsensitive);
    if (order)
        return sign(order);
    return sign(QString::compare(m_names.at(a), m_names.at(b), Qt::CaseSensitive));
}

std::vector<qsizetype> TSFinderNameOrder::sortedIndexes() const
{
    std::vector<qsizetype> indexes(size_t(m_names.size()));
    std::iota(indexes.begin(), indexes.end(), 0);
    std::stable_sort(indexes.begin(), indexes.end(), [this](qsizetype a, qsizetype b) { return compare(a, b) < 0; });
    return indexes;
}
