#pragma once

#include <QList>
#include <QMetaObject>
#include <QWidget>

class OptionRow;

// The rounded grey box that holds a group of option rows in the Text pane:
// radius 8, grey at 8 % in either appearance, a soft inner edge, rows 4
// points apart with 4.5 points above and below and 9 at the sides. Main thread.
class OptionGroupBox : public QWidget
{
    Q_OBJECT

public:
    explicit OptionGroupBox(double width, QWidget *parent = nullptr);

    // Appends a row, or a thin divider for null.
    void addRow(QWidget *row, int spaceAbove = 0);
    void addDivider();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "View Options" of the Text pane: wrapping, line numbers, invisible
// characters (everywhere or within changes only) and collapsing unchanged
// lines. Each time it is shown, and after every change of one of its five
// keys, it tells open comparisons through TSTextScopeUserDefaultsNotifier,
// one key a time. Main thread.
class TextViewOptionsView : public OptionGroupBox
{
    Q_OBJECT

public:
    explicit TextViewOptionsView(double width, QWidget *parent = nullptr);

    OptionRow *wrapLinesRow() const { return m_rows.at(0); }
    OptionRow *showLineNumbersRow() const { return m_rows.at(1); }
    OptionRow *showInvisibleCharactersRow() const { return m_rows.at(2); }
    OptionRow *invisiblesOnlyWithinChangesRow() const { return m_rows.at(3); }
    OptionRow *collapseUnchangedLinesRow() const { return m_rows.at(4); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void observeTextViewDefaults();

    QList<OptionRow *> m_rows;
    // One subscription per key for as long as the box is shown, so that a
    // change is announced once however often the box was shown.
    QList<QMetaObject::Connection> m_subscriptions;
};

// "Processing" of the Text pane: whitespace at line ends and JSON
// normalisation. It only stores its two keys; the text scope reads them when
// it compares. Main thread.
class TextProcessingView : public OptionGroupBox
{
    Q_OBJECT

public:
    explicit TextProcessingView(double width, QWidget *parent = nullptr);

    OptionRow *ignoreWhitespaceRow() const { return m_ignoreWhitespace; }
    OptionRow *normalizeJSONRow() const { return m_normalizeJSON; }

private:
    OptionRow *m_ignoreWhitespace;
    OptionRow *m_normalizeJSON;
};
