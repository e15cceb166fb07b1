#pragma once

#include "TSLCommonComparisonMultiCellConfiguration.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The working-copy row of a repository's "Current Status": the live symbol,
// "Working Copy Changes" and how many files changed, the symbol in the
// accent colour while there are changes and green when the working copy is
// clean. Filled by the detail page; main thread only.
class TSLWelcomeWorkingCopyCellView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString TitleText = QStringLiteral("Working Copy Changes");
    static inline const QString NoChangesText = QStringLiteral("No changes");
    static inline const QString OneChangeText = QStringLiteral("1 change");
    static inline const QString ChangesFormat = QStringLiteral("%ld changes");
    static inline const QString SymbolName = QStringLiteral("dot.radiowaves.right");
    static inline const QString SymbolDescription = QStringLiteral("Live Working Copy");
    static constexpr int SymbolPointSize = 22;

    explicit TSLWelcomeWorkingCopyCellView(QWidget *parent = nullptr);

    static QString subtitleForChangedCount(quint64 changed);

    bool isEnabledRow() const { return m_enabled; }
    void setEnabledRow(bool enabled);
    bool hasChanges() const { return m_hasChanges; }
    const TSLCommonComparisonMultiCellConfiguration::Pointer &cellConfiguration() const { return m_cellConfiguration; }
    void setCellConfiguration(const TSLCommonComparisonMultiCellConfiguration::Pointer &configuration);
    // Only the changed count shows; the other two are accepted for the row's menu.
    void configureForWorkingCopyChanges(quint64 changed, quint64 unstaged, quint64 staged);
    void prepareForReuse();
    void updateColors();
    // The symbol's tint: the accent colour with changes, green without.
    QColor symbolTint() const;

    QLabel *imageView() const { return m_imageView; }
    QLabel *textField() const { return m_textField; }
    QLabel *subtitleField() const { return m_subtitleField; }

protected:
    void changeEvent(QEvent *event) override;

private:
    bool m_enabled = true;
    bool m_hasChanges = false;
    TSLCommonComparisonMultiCellConfiguration::Pointer m_cellConfiguration;
    QLabel *m_imageView;
    QLabel *m_textField;
    QLabel *m_subtitleField;
};

// The header row of one section of the detail page: a primary and a
// secondary title, then the controls the page puts in (a worktree pop-up or
// label, the reference pop-up), and the clear button of the recents.
// Main thread only.
class TSLWelcomeRepositoryDetailHeaderCellView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString Identifier = QStringLiteral("TSLRecentsHeader");

    explicit TSLWelcomeRepositoryDetailHeaderCellView(QWidget *parent = nullptr);

    // The leading controls go here, after the two titles.
    QHBoxLayout *stackView() const { return m_stackView; }
    QList<QWidget *> leadingViews() const;
    void addLeadingView(QWidget *view);
    QLabel *primaryTitleField() const { return m_primaryTitleField; }
    QLabel *secondaryTitleField() const { return m_secondaryTitleField; }
    // The outlet's name keeps its three t's.
    QToolButton *clearButtton() const { return m_clearButtton; }

private:
    QHBoxLayout *m_stackView;
    QLabel *m_primaryTitleField;
    QLabel *m_secondaryTitleField;
    QToolButton *m_clearButtton;
};

// The row shown in place of the commits when there are none, or the filter
// matches none: a main line and a Markdown second line. Main thread only.
class TSLWelcomeNoCommitFoundCellView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString FilterFormat = QStringLiteral("The filter **`%@`** does not match any commits.");

    explicit TSLWelcomeNoCommitFoundCellView(QWidget *parent = nullptr);

    // The Markdown second line for a search text; empty without one.
    static QString secondaryTextForSearchString(const QString &searchString);

    QLabel *textField() const { return m_textField; }
    QLabel *secondaryTextField() const { return m_secondaryTextField; }

private:
    QLabel *m_textField;
    QLabel *m_secondaryTextField;
};
