#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class VLOperationQueue;

// Room for a command's rewrites of texts too large to copy on the main
// thread. A text that others share (a pane's text and its rep's merged text
// are one string) is copied whole the first time it changes, which for a
// text of hundreds of megabytes held the window for seconds. So before a
// command changes anything, each such text is copied on a thread of its own,
// with room to grow at either end; then the command runs, and the pane that takes the copy
// changes it where it lies. Owned by the text scope view controller; main
// thread only, but for the copying.
class TSTextRewriteRoom : public QObject
{
public:
    // Texts of fewer units are copied where they change: it takes no longer than a frame.
    static constexpr qsizetype LargeTextUnits = qsizetype(16) << 20;

    TSTextRewriteRoom();
    // Waits for a copy under way.
    ~TSTextRewriteRoom() override;

    // Starts copying each text of at least minimumUnits that has no copy
    // yet, with room for slack units more before it and as many after it;
    // ready is called on the main thread once every copy is done. False,
    // starting nothing, when no text
    // needs a copy: the command may run at once. The caller lists only texts
    // that others share: a string that one holder alone has changes where it
    // lies anyway.
    bool prepare(const QList<QString> &texts, qsizetype minimumUnits, qsizetype slack, std::function<void()> ready);
    bool isPreparing() const { return m_copying > 0; }
    // The copy made of exactly this string (the same memory, not merely an
    // equal text), which the room then lets go of; null when there is none.
    QString take(const QString &text);
    // Lets go of the copies no command took.
    void clear();

private:
    struct Copy
    {
        QString source;
        QString copy;
    };

    std::vector<Copy> m_copies;
    int m_copying = 0;
    std::unique_ptr<VLOperationQueue> m_queue;
};
