#pragma once

#include "PYBindings.h"
#include "PYKeyValueBinding.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The user default that lets a looping step wrap from one end to the other;
// the scope controllers register it (yes).
inline const QString TSWrapAroundUserDefaultsKey = QStringLiteral("TSWrapAroundUserDefaultsKey");

inline const QString TSArrayControllerSelectionDidChangeNotification
    = QStringLiteral("TSArrayControllerSelectionDidChangeNotification");
inline const QString TSArrayControllerPreviousSelectionIndexKey
    = QStringLiteral("TSArrayControllerPreviousSelectionIndexKey");
inline const QString TSArrayControllerCurrentSelectionIndexKey
    = QStringLiteral("TSArrayControllerCurrentSelectionIndexKey");
// Context entry of a step: a TSChangeSelectionCompletionHandler, called with
// the newly selected object once the step is done.
inline const QString TSChangeSelectionCompletionHandlerKey = QStringLiteral("TSChangeSelectionCompletionHandlerKey");
inline const QString TSArrayControllerLoopsSelectionBinding = QStringLiteral("loopsSelection");
inline const QString TSArrayControllerDidLoopSelectionBinding = QStringLiteral("didLoopSelection");

using TSChangeSelectionCompletionHandler = std::function<void(const QVariant &selectedObject)>;

// An ordered list of objects with at most one selected, through which the
// text scope steps from change to change. Looping steps run on a later pass
// of the main event loop, honour the wrap-around preference and tell how
// they moved (direction, whether they looped, the object selected before);
// loopsSelection and didLoopSelection may be bound to another object's
// property. The arranged objects are the content in order. Main thread only.
class TSArrayController : public QObject, public PYKeyValueBinding
{
    Q_OBJECT
    Q_PROPERTY(QVariantList arrangedObjects READ arrangedObjects NOTIFY arrangedObjectsChanged)
    Q_PROPERTY(qsizetype selectionIndex READ selectionIndex WRITE setSelectionIndex NOTIFY selectionIndexesChanged)
    Q_PROPERTY(bool loopsSelection READ loopsSelection WRITE setLoopsSelection NOTIFY loopsSelectionChanged)
    Q_PROPERTY(bool didLoopSelection READ didLoopSelection WRITE setDidLoopSelection NOTIFY didLoopSelectionChanged)

public:
    static constexpr qsizetype NoSelection = -1;

    explicit TSArrayController(QObject *parent = nullptr);
    ~TSArrayController() override;

    // Replacing the content selects nothing.
    virtual void setContent(const QVariantList &content);
    const QVariantList &arrangedObjects() const;

    // NoSelection, or an index into the arranged objects; another index selects nothing.
    qsizetype selectionIndex() const { return m_selectionIndex; }
    void setSelectionIndex(qsizetype index);
    // Nothing at all (not an empty list) while selection is not allowed.
    std::optional<QVariantList> selectedObjects() const;
    // Selects the first of the objects that the content holds; an empty list (or none held) selects nothing.
    void setSelectedObjects(const QVariantList &objects);
    // Empty while selection is not allowed.
    QList<qsizetype> selectionIndexes() const;
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows);

    void selectNext() { selectNext({}); }
    void selectPrevious() { selectPrevious({}); }
    // Stores the context; looping, the step runs on a later pass of the
    // event loop, otherwise it is the plain step, at once.
    void selectNext(const QVariantMap &context);
    void selectPrevious(const QVariantMap &context);
    // Looping: whether there is any object; otherwise whether a plain step can move.
    bool canSelectNext() const;
    bool canSelectPrevious() const;

    bool loopsSelection() const;
    void setLoopsSelection(bool loops);
    bool didLoopSelection() const;
    void setDidLoopSelection(bool didLoop);
    bool postsSelectionChangeNotification() const { return m_postsSelectionChangeNotification; }
    void setPostsSelectionChangeNotification(bool posts) { m_postsSelectionChangeNotification = posts; }
    const QVariant &previousSelection() const { return m_previousSelection; }
    void setPreviousSelection(const QVariant &object) { m_previousSelection = object; }
    // +1 or -1 while a looping step is applied, else 0.
    int selectionChangeDirection() const { return m_selectionChangeDirection; }
    void setSelectionChangeDirection(int direction) { m_selectionChangeDirection = direction; }
    const QVariantMap &selectionChangeContext() const { return m_selectionChangeContext; }
    void setSelectionChangeContext(const QVariantMap &context) { m_selectionChangeContext = context; }

    // Binds one of the two flags to a property of another object.
    void bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options = {});
    void unbind(const QString &binding);

    // PYKeyValueBinding
    QVariantMap infoForBinding(const QString &binding) const override;
    void setInfo(const QVariantMap &info, const QString &binding) override;
    PYBindingHandler selectorForBinding(const QString &binding) override;
    QString affectedPropertyKeyForBinding(const QString &binding) const override;

signals:
    void arrangedObjectsChanged();
    void selectionIndexesChanged();
    void loopsSelectionChanged();
    void didLoopSelectionChanged();
    // TSArrayControllerSelectionDidChangeNotification; the previous index is NoSelection when nothing was selected.
    void selectionDidChange(qsizetype previousSelectionIndex, qsizetype currentSelectionIndex);

protected:
    // Like setContent, with content made only when first read: a controller
    // that serves its objects through typed lists of its own need not wrap
    // every object of a large comparison in a variant up front.
    void setContentMadeWhenRead(std::function<QVariantList()> makeContent);

    // Runs at the end of every looping step: consumes the stored context and
    // calls its completion handler with the selected object.
    virtual void changeSelectionDidChange();

private:
    // The index a looping step moves to, and whether that counts as looping.
    qsizetype loopingNextSelectionIndex(int delta, bool *didLoop) const;
    void loopingSelect(int delta);
    void loopingSelectIndex(qsizetype index, int direction, bool didLoop);
    void scheduleLoopingStep(int delta);

    void replaceContent(const QVariantList &content, std::function<QVariantList()> makeContent);

    mutable QVariantList m_content;
    mutable std::function<QVariantList()> m_makeContent;
    qsizetype m_selectionIndex = NoSelection;
    bool m_allowsSelection = true;
    bool m_postsSelectionChangeNotification = false;
    QVariant m_previousSelection;
    int m_selectionChangeDirection = 0;
    QVariantMap m_selectionChangeContext;
    PYBindings m_bindings;
};
