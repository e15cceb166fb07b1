/*
 * Keeps a list of values with at most one selected index, and can put off making the list until it
 * is first read. Next and previous step at once, or, when the looping flag is set, queue a step
 * that may wrap round the ends. A queued step works out its target, publishes direction and loop
 * state, moves the selection, then runs the completion handler from the caller's context. The two
 * looping flags live in the bindings, not in members, so a bound object can supply or observe
 * them.
 */
#include "TSArrayController.h"

#include "PLUserDefaults.h"

#include <QTimer>

TSArrayController::TSArrayController(QObject *parent)
    : QObject(parent)
{
}

TSArrayController::~TSArrayController()
{
    m_bindings.unbindAll();
}

void TSArrayController::setContent(const QVariantList &content)
{
    replaceContent(content, {});
}

void TSArrayController::setContentMadeWhenRead(std::function<QVariantList()> makeContent)
{
    replaceContent({}, std::move(makeContent));
}

void TSArrayController::replaceContent(const QVariantList &content, std::function<QVariantList()> makeContent)
{
    m_content = content;
    m_makeContent = std::move(makeContent);
    // Dropped before the signals go out, so that no listener applies an old index to the new list.
    m_selectionIndex = NoSelection;
    emit arrangedObjectsChanged();
    emit selectionIndexesChanged();
}

const QVariantList &TSArrayController::arrangedObjects() const
{
    // The maker runs on the first read and is then cleared, so later reads return the stored list.
    // This changes members inside a const method.
    if (m_makeContent) {
        m_content = m_makeContent();
        m_makeContent = {};
    }
    return m_content;
}

void TSArrayController::setSelectionIndex(qsizetype index)
{
    // An index out of range becomes NoSelection. Checking a non-negative index reads the list and
    // so makes deferred content. The signal goes out even when the index stays the same.
    const qsizetype valid = index >= 0 && index < arrangedObjects().size() ? index : NoSelection;
    m_selectionIndex = valid;
    emit selectionIndexesChanged();
}

std::optional<QVariantList> TSArrayController::selectedObjects() const
{
    // No value means that selection is switched off; an empty list means that nothing is selected.
    if (!m_allowsSelection)
        return std::nullopt;
    if (m_selectionIndex == NoSelection)
        return QVariantList();
    return QVariantList{arrangedObjects()[m_selectionIndex]};
}

void TSArrayController::setSelectedObjects(const QVariantList &objects)
{
    // The first object found in the list wins and the rest are ignored. With content a, b, c and
    // objects x, c, a, index 2 is selected.
    for (const QVariant &object : objects) {
        const qsizetype index = arrangedObjects().indexOf(object);
        if (index >= 0) {
            setSelectionIndex(index);
            return;
        }
    }
    setSelectionIndex(NoSelection);
}

QList<qsizetype> TSArrayController::selectionIndexes() const
{
    if (!m_allowsSelection || m_selectionIndex == NoSelection)
        return {};
    return {m_selectionIndex};
}

void TSArrayController::setAllowsSelection(bool allows)
{
    if (allows == m_allowsSelection)
        return;
    // The index is kept while selection is off, so switching it on again brings the old selection
    // back.
    m_allowsSelection = allows;
    emit selectionIndexesChanged();
}

void TSArrayController::selectNext(const QVariantMap &context)
{
    m_selectionChangeContext = context;
    if (loopsSelection()) {
        scheduleLoopingStep(+1);
        return;
    }
    if (canSelectNext())
        setSelectionIndex(m_selectionIndex + 1);
}

void TSArrayController::selectPrevious(const QVariantMap &context)
{
    m_selectionChangeContext = context;
    if (loopsSelection()) {
        scheduleLoopingStep(-1);
        return;
    }
    if (canSelectPrevious())
        setSelectionIndex(m_selectionIndex - 1);
}

bool TSArrayController::canSelectNext() const
{
    // While looping, any content will do, even at the end of the list with wrapping off, where a
    // step stays in place.
    if (loopsSelection())
        return !arrangedObjects().isEmpty();
    return m_selectionIndex != NoSelection && m_selectionIndex + 1 < arrangedObjects().size();
}

bool TSArrayController::canSelectPrevious() const
{
    if (loopsSelection())
        return !arrangedObjects().isEmpty();
    return m_selectionIndex != NoSelection && m_selectionIndex > 0;
}

// The step runs from the event loop, not inside the caller. Two calls in a row queue two steps,
// each starting from the index that is current when it runs.
void TSArrayController::scheduleLoopingStep(int delta)
{
    // The receiver as context drops the step when the controller goes first.
    QTimer::singleShot(0, this, [this, delta] { loopingSelect(delta); });
}

// Needs a list that is not empty, which loopingSelect checks. With no selection, a forward step
// goes to the first item and a backward step to the last.
qsizetype TSArrayController::loopingNextSelectionIndex(int delta, bool *didLoop) const
{
    const qsizetype count = arrangedObjects().size();
    if (count == 1) {
        *didLoop = true;
        return 0;
    }
    const qsizetype current = m_selectionIndex;
    if (current == NoSelection) {
        *didLoop = true;
        return delta > 0 ? 0 : count - 1;
    }
    // With 5 items and index 4, a step forward targets 5. Wrapping gives 0, otherwise 4 is kept;
    // didLoop is true in both cases because the result differs from the target.
    const qsizetype target = current + delta;
    const bool wrapAround = PLUserDefaults::standardUserDefaults().boolForKey(TSWrapAroundUserDefaultsKey);
    qsizetype next = target;
    if (delta > 0 && target > count - 1)
        next = wrapAround ? 0 : current;
    else if (delta < 0 && target < 0)
        next = wrapAround ? count - 1 : current;
    *didLoop = next != target;
    return next;
}

void TSArrayController::loopingSelect(int delta)
{
    // The content may have been replaced between the queuing of the step and now.
    if (arrangedObjects().isEmpty())
        return;
    bool didLoop = false;
    const qsizetype next = loopingNextSelectionIndex(delta, &didLoop);
    loopingSelectIndex(next, delta, didLoop);
}

void TSArrayController::loopingSelectIndex(qsizetype index, int direction, bool didLoop)
{
    const qsizetype previous = m_selectionIndex;
    // The previous object, loop flag and direction are set before the index, so that listeners of
    // the selection signals can read them. Direction and loop flag are reset at the end and hold
    // only during the step.
    setPreviousSelection(previous == NoSelection ? QVariant() : arrangedObjects()[previous]);
    setDidLoopSelection(didLoop);
    setSelectionChangeDirection(direction);
    setSelectionIndex(index);
    if (m_postsSelectionChangeNotification)
        emit selectionDidChange(previous, index);
    changeSelectionDidChange();
    setSelectionChangeDirection(0);
    setDidLoopSelection(false);
}

void TSArrayController::changeSelectionDidChange()
{
    if (m_selectionChangeContext.isEmpty())
        return;
    // Copied and cleared before the handler runs, so a handler that starts another step can leave
    // a new context without losing it here.
    const QVariantMap context = m_selectionChangeContext;
    m_selectionChangeContext.clear();
    const auto completion
        = context.value(TSChangeSelectionCompletionHandlerKey).value<TSChangeSelectionCompletionHandler>();
    if (!completion)
        return;
    const QList<qsizetype> indexes = selectionIndexes();
    // The handler gets the object now selected, or an invalid QVariant when there is none or
    // selection is off.
    completion(indexes.isEmpty() ? QVariant() : arrangedObjects()[indexes.first()]);
}

bool TSArrayController::loopsSelection() const
{
    return valueForBinding(TSArrayControllerLoopsSelectionBinding).toBool();
}

void TSArrayController::setLoopsSelection(bool loops)
{
    setValueForBinding(loops, TSArrayControllerLoopsSelectionBinding);
}

bool TSArrayController::didLoopSelection() const
{
    return valueForBinding(TSArrayControllerDidLoopSelectionBinding).toBool();
}

void TSArrayController::setDidLoopSelection(bool didLoop)
{
    setValueForBinding(didLoop, TSArrayControllerDidLoopSelectionBinding);
}

// Gatekeeper for the binding methods: bind and unbind ignore any other name.
static bool isOwnBinding(const QString &binding)
{
    return binding == TSArrayControllerLoopsSelectionBinding || binding == TSArrayControllerDidLoopSelectionBinding;
}

void TSArrayController::bind(const QString &binding, QObject *object, const QString &keyPath,
                             const QVariantMap &options)
{
    if (!isOwnBinding(binding))
        return;
    // The affected property key is the binding's own name, the same answer that
    // affectedPropertyKeyForBinding gives.
    m_bindings.bind(binding, object, keyPath, options, selectorForBinding(binding),
                    {{PYAffectedPropertyKeyKey, binding}});
}

void TSArrayController::unbind(const QString &binding)
{
    if (isOwnBinding(binding))
        m_bindings.unbind(binding);
}

QVariantMap TSArrayController::infoForBinding(const QString &binding) const
{
    return m_bindings.info(binding);
}

void TSArrayController::setInfo(const QVariantMap &info, const QString &binding)
{
    m_bindings.setInfo(info, binding);
}

PYBindingHandler TSArrayController::selectorForBinding(const QString &binding)
{
    // The flags' change handlers have nothing to do: readers ask the binding.
    if (isOwnBinding(binding))
        return [] {};
    return {};
}

QString TSArrayController::affectedPropertyKeyForBinding(const QString &binding) const
{
    return isOwnBinding(binding) ? binding : QString();
}
