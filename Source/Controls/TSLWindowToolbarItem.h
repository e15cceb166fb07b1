#pragma once

#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QWidgetAction>

// One item of a window's toolbar, known by its identifier: an icon that sends
// its action (named as a responder-chain action, e.g. "paste") to its target
// or, without one, along the chain of the window it is shown in; or a view of
// its own. Validation enables it when a receiver of its action says so. The
// toolbar that shows it owns it; main thread only.
class TSLWindowToolbarItem : public QWidgetAction
{
    Q_OBJECT

public:
    explicit TSLWindowToolbarItem(const QString &itemIdentifier, QObject *parent = nullptr);
    ~TSLWindowToolbarItem() override;

    QString itemIdentifier() const { return m_itemIdentifier; }
    // Held weakly.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    QByteArray actionName() const { return m_actionName; }
    void setActionName(const QByteArray &actionName) { m_actionName = actionName; }
    // The name the item goes by where a toolbar shows names; our toolbars show icons only.
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered) { m_bordered = bordered; }
    bool isNavigational() const { return m_navigational; }
    void setNavigational(bool navigational) { m_navigational = navigational; }
    bool autovalidates() const { return m_autovalidates; }
    void setAutovalidates(bool autovalidates) { m_autovalidates = autovalidates; }

    QWidget *view() const { return m_view; }
    // The view takes the item's place in the toolbar. An owned view dies with
    // the item; a borrowed one is handed back without a parent when the item
    // lets it go, and stays where it is when another item has taken it since.
    void setView(QWidget *view, bool ownsView = true);
    QSize minSize() const { return m_minSize; }
    QSize maxSize() const { return m_maxSize; }
    // Bounds the view's size (the item's own size when it has a view).
    void setMinSizeMaxSize(QSize minSize, QSize maxSize);

    // Enables the item as the receiver of its action answers; without an
    // action it stays as it is.
    virtual void validate();
    // Where the search for a receiver starts: the widget that shows the item.
    QWidget *chainWidget() const;
    // The object that receives the action when the item is used now; null when none.
    QObject *actionReceiver() const;

protected:
    QWidget *createWidget(QWidget *parent) override;
    void deleteWidget(QWidget *widget) override;

private:
    void sendItemAction();

    QString m_itemIdentifier;
    QPointer<QObject> m_target;
    QByteArray m_actionName;
    QString m_label;
    bool m_bordered = false;
    bool m_navigational = false;
    bool m_autovalidates = true;
    QPointer<QWidget> m_view;
    bool m_ownsView = true;
    QPointer<QWidget> m_viewContainer;
    QSize m_minSize;
    QSize m_maxSize;
};
