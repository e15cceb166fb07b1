/*
 * Walks the popover's widget tree and turns what is showing into a JSON object. One template finds
 * the visible widgets of a given type, and each list in the result is built by running it for
 * another type and reading a text from every match. Nothing is changed on the way, so the result
 * is a snapshot of the moment of the call.
 */
#include "CommitSummaryDemoDescription.h"

#include "CommitSummaryPopoverView.h"
#include "MarkdownField.h"
#include "QuotaHint.h"
#include "SummarizationProgressView.h"
#include "TSLCommitHashView.h"
#include "TSLGitCommit.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The popover's shown descendants of the type, in creation order.
template <typename Widget> QList<Widget *> shownWidgets(const QWidget &within, const QWidget &popover)
{
    // Visibility is judged relative to the popover: a widget under a hidden parent is left out,
    // while the popover itself need not be on the screen. The search is recursive, covers
    // subclasses of the type and does not include the starting widget.
    QList<Widget *> shown;
    for (Widget *widget : within.findChildren<Widget *>())
        if (widget->isVisibleTo(&popover))
            shown.append(widget);
    return shown;
}

// The search can start at a part of the popover, but visibility is still measured up to the
// popover, so a hidden ancestor of that part counts too.
QJsonArray labelTexts(const QWidget &within, const QWidget &popover)
{
    QJsonArray texts;
    for (const QLabel *label : shownWidgets<QLabel>(within, popover))
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

} // namespace

QJsonObject describeCommitSummaryPopover(const CommitSummaryPopoverView &popover)
{
    QJsonArray buttons;
    // A button without text, such as one with only an icon, is listed by its tool tip.
    for (const QAbstractButton *button : shownWidgets<QAbstractButton>(popover, popover))
        buttons.append(button->text().isEmpty() ? button->toolTip() : button->text());
    QJsonArray chips;
    // A chip may have no commit object; its own hash text then stands in for the short hash.
    for (const TSLCommitHashView *chip : shownWidgets<TSLCommitHashView>(popover, popover))
        chips.append(chip->commit() ? chip->commit()->shortHash() : chip->commitHash());
    QJsonArray markdown;
    for (const MarkdownField *field : shownWidgets<MarkdownField>(popover, popover))
        markdown.append(field->stringValue());
    QJsonArray quotaHints;
    // One inner array for each hint. The same texts also appear under "labels", since that search
    // covers the whole popover.
    for (const QuotaHint *hint : shownWidgets<QuotaHint>(popover, popover))
        quotaHints.append(labelTexts(*hint, popover));
    QJsonArray progressTexts;
    for (const SummarizationProgressView *progress : shownWidgets<SummarizationProgressView>(popover, popover))
        progressTexts.append(SummarizationProgressView::progressText(progress->progress()));
    // The field can be null; it is then reported as not shown, with an empty placeholder.
    const QLineEdit *field = popover.questionField();
    return {
        {QStringLiteral("width"), popover.width()},
        {QStringLiteral("height"), popover.height()},
        {QStringLiteral("scrolls"), popover.scrollArea()->verticalScrollBar()->isVisibleTo(&popover)},
        {QStringLiteral("labels"), labelTexts(popover, popover)},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("chips"), chips},
        {QStringLiteral("markdown"), markdown},
        {QStringLiteral("progress"), progressTexts},
        {QStringLiteral("quotaHints"), quotaHints},
        {QStringLiteral("questionField"),
         QJsonObject{{QStringLiteral("shown"), field && field->isVisibleTo(&popover)},
                     {QStringLiteral("placeholder"), field ? field->placeholderText() : QString()}}},
    };
}
