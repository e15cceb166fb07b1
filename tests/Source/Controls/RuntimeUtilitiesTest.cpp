/*
 * Checks small runtime helpers that do not depend on each other: parsing of property attributes, a
 * dictionary shared between threads, a timer that calls a delegate, flags read from maps, and text
 * dumps of focus and parent chains. Each test builds its own objects, so none relies on another
 * having run. Timers fire only while events are processed, which runEventsFor() sees to. The
 * classes with Q_OBJECT are defined in this source file, so the moc output is included at its end.
 */
#include "NVDeclaredPropertyAttributes.h"
#include "NVMutableDictionary.h"
#include "TSLDictionaryAdditions.h"
#include "TSLResponderChain.h"
#include "TSTimerTarget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(NVDeclaredPropertyAttributes, AttributeStrings)
{
    // Each row pairs an Objective-C attribute string with the fields expected from it. The later
    // of R and C decides storageMethod: "R,C" in the first row gives 2, "C,R" in the last gives 3.
    // Without S the setter is built from the name, as count gives setCount:, and a read-only
    // property has an empty one.
    struct Row
    {
        const char *name, *attributes;
        qint32 storageType;
        const char *classString;
        qint32 storageMethod;
        const char *getter, *setter;
        bool readOnly, nonatomic, dynamic;
    } rows[] = {
        // "R" then "C": copy wins the method, read-only stays.
        {"name", "T@\"NSString\",R,C,N,V_name", 1, "NSString", 2, "name", "", true, true, false},
        {"count", "Ti,V_count", 5, "", 0, "count", "setCount:", false, false, false},
        {"flag", "Tc,N,GisFlag", 2, "", 0, "isFlag", "setFlag:", false, true, false},
        {"ratio", "Td,&,D,SsetTheRatio:", 3, "", 1, "ratio", "setTheRatio:", false, false, true},
        {"scale", "Tf,W", 4, "", 0, "scale", "setScale:", false, false, false},
        {"thing", "T@", 0, "", 0, "thing", "setThing:", false, false, false},
        {"size", "T{CGSize=dd},C,R", 6, "", 3, "size", "", true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = NVDeclaredPropertyAttributes::fromAttributeString(row.name, row.attributes);
        // Has to stop the test here, since the lines below dereference the result.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->storageType, row.storageType);
        EXPECT_EQ(parsed->classString, QString::fromLatin1(row.classString));
        EXPECT_EQ(parsed->storageMethod, row.storageMethod);
        EXPECT_EQ(parsed->getter, QString::fromLatin1(row.getter));
        EXPECT_EQ(parsed->setter, QString::fromLatin1(row.setter));
        EXPECT_EQ(parsed->readOnly, row.readOnly);
        EXPECT_EQ(parsed->nonatomic, row.nonatomic);
        EXPECT_EQ(parsed->dynamic, row.dynamic);
    }
    // A null name gives no result, even though the attribute string is a valid one.
    EXPECT_FALSE(NVDeclaredPropertyAttributes::fromAttributeString(QString(), "Ti"));

    const auto name = NVDeclaredPropertyAttributes::fromAttributeString("name", "T@\"NSString\",R,C,N");
    const QString description = name->description();
    // The address after 0x changes between runs, so only the text on either side of it is
    // compared. The setter is empty for this read-only property and prints as (null).
    EXPECT_TRUE(description.startsWith("\n<NVDeclaredPropertyAttributes : 0x")) << description.toStdString();
    EXPECT_TRUE(
        description.endsWith("> {\n\tClass: NSString\n\tName: name\n\tStorageType: 1\n\tStorageMethod: 2\n\tGetter: "
                             "name\n\tSetter: (null)\n\tReadOnly: YES\n\tNonatomic: YES\n\tDynamic: NO\n}"))
        << description.toStdString();
}

// Exists to give PropertyOwner an inherited property, which must not be listed among its own.
class PropertyBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int inherited MEMBER m_inherited)
public:
    int m_inherited = 0;
};

// Covers four storage types. title has a READ function and no WRITE, which makes it read-only,
// while the MEMBER properties can be written.
class PropertyOwner : public PropertyBase
{
    Q_OBJECT
    Q_PROPERTY(int count MEMBER m_count)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(double ratio MEMBER m_ratio)
    Q_PROPERTY(bool enabled MEMBER m_enabled)
public:
    QString title() const { return {}; }
    int m_count = 0;
    double m_ratio = 0;
    bool m_enabled = false;
};

TEST(NVDeclaredPropertyAttributes, PropertiesTheClassItselfDeclares)
{
    const auto properties = propertyDictionary(&PropertyOwner::staticMetaObject);
    // Four are PropertyOwner's own. Neither "inherited" nor the objectName that comes from QObject
    // may be counted.
    EXPECT_EQ(QStringList(properties.keys()).size(), 4);
    EXPECT_FALSE(properties.contains("inherited"));
    EXPECT_EQ(properties.value("count").storageType, NVDeclaredPropertyAttributes::Int);
    EXPECT_EQ(properties.value("count").setter, "setCount:");
    EXPECT_EQ(properties.value("title").storageType, NVDeclaredPropertyAttributes::Object);
    EXPECT_EQ(properties.value("title").classString, "QString");
    EXPECT_TRUE(properties.value("title").readOnly);
    EXPECT_EQ(properties.value("ratio").storageType, NVDeclaredPropertyAttributes::Double);
    // There is no separate type for bool here: it is reported as Char, the same type that "Tc"
    // gives in the table above.
    EXPECT_EQ(properties.value("enabled").storageType, NVDeclaredPropertyAttributes::Char);
    EXPECT_EQ(propertyDictionary(&PropertyBase::staticMetaObject).keys(), QStringList({"inherited"}));
}

TEST(NVMutableDictionary, NoObjectLeavesTheEntry)
{
    NVMutableDictionary dictionary;
    dictionary.setObject(1, "a");
    // An invalid QVariant stands for no object. Storing it must leave the earlier 1 in place,
    // neither overwriting nor removing it.
    dictionary.setObject(QVariant(), "a");
    EXPECT_EQ(dictionary.objectForKey("a"), QVariant(1));
    EXPECT_FALSE(dictionary.objectForKey("missing").isValid());
    EXPECT_FALSE(dictionary.objectForKey(QString()).isValid());
    dictionary.removeObjectForKey("a");
    EXPECT_EQ(dictionary.count(), 0u);
}

// Two writers each keep the pair (key, value) equal; a reader's copies never
// see a value written under another writer's key.
TEST(NVMutableDictionary, ConcurrentWritersAndACopyingReader)
{
    NVMutableDictionary dictionary;
    constexpr int Rounds = 20000;
    const auto writer = [&dictionary](const QString &prefix) {
        for (int round = 0; round < Rounds; ++round) {
            // Each writer cycles through 50 keys of its own, a0 to a49 or b0 to b49. In round 57
            // the first one stores "a7=57" under "a7", so a value always names the key it belongs
            // to.
            const QString key = prefix + QString::number(round % 50);
            dictionary.setObject(key + QLatin1Char('=') + QString::number(round), key);
            if (round % 7 == 0)
                dictionary.removeObjectForKey(key);
        }
    };
    std::thread first(writer, QStringLiteral("a"));
    std::thread second(writer, QStringLiteral("b"));
    int copies = 0;
    bool mixed = false;
    while (copies < 200) {
        // Each pass checks a copy, so the loop never walks the dictionary while the writers change
        // it. Only this thread touches "mixed", which can therefore be a plain bool.
        const auto copy = dictionary.copyDictionary();
        for (auto it = copy.cbegin(); it != copy.cend(); ++it)
            mixed = mixed || !it.value().toString().startsWith(it.key() + QLatin1Char('='));
        ++copies;
    }
    // The counts below are final only once both writers are done. Destroying a std::thread that
    // was not joined would also end the program.
    first.join();
    second.join();
    EXPECT_FALSE(mixed);
    // The last 50 rounds set each key again and remove it when the round divides by 7. That is 8
    // of the rounds 19950 to 19999, so 42 keys stay per writer, 84 in all, within both limits.
    EXPECT_LE(dictionary.count(), 100u);
    EXPECT_GT(dictionary.count(), 0u);
}

// Records the fire count at each call, so the length of the list tells how often the delegate was
// called. A first entry of 1 shows that the count is raised before the call.
class FiringDelegate : public QObject, public TSTimerTargetDelegate
{
public:
    void timerDidFire(TSTimerTarget *target, QTimer *) override { counts.append(target->fireCount()); }
    QList<quint64> counts;
};

// Always runs for the full time, so it serves both to let a timer fire and to show that a stopped
// one stays quiet.
void runEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(TSTimerTarget, FiresTheDelegateUntilStopped)
{
    FiringDelegate delegate;
    const QDateTime start = QDateTime::currentDateTimeUtc().addMSecs(20);
    TSTimerTarget target(start, 0.02, QStringLiteral("info"), true, &delegate);
    EXPECT_EQ(target.fireDate(), start);
    EXPECT_TRUE(target.isValid());
    EXPECT_EQ(target.userInfo(), QVariant("info"));
    target.startTimer();
    runEventsFor(200);
    // Asking for just two firings in 200 ms leaves slack for a busy machine. It is an ASSERT
    // because first() needs a list that is not empty.
    ASSERT_GE(delegate.counts.size(), 2);
    EXPECT_EQ(delegate.counts.first(), 1u);
    EXPECT_GT(target.fireDate(), start);

    // Stopping with true resets the count, makes the target invalid and lets go of the delegate.
    // Starting it again must not bring new calls, which the number saved below proves.
    target.stopTimer(true);
    EXPECT_EQ(target.fireCount(), 0u);
    EXPECT_FALSE(target.isValid());
    EXPECT_EQ(target.delegate(), nullptr);
    const qsizetype fired = delegate.counts.size();
    target.startTimer();
    runEventsFor(60);
    EXPECT_EQ(delegate.counts.size(), fired);
}

TEST(TSTimerTarget, OneShotAndAGoneDelegate)
{
    auto *delegate = new FiringDelegate;
    TSTimerTarget once(QDateTime::currentDateTimeUtc(), 0.01, QVariant(), false, delegate);
    once.startTimer();
    // Long enough for several intervals, yet one call is expected because the repeat argument is
    // false. The target then becomes invalid without stopTimer().
    runEventsFor(60);
    EXPECT_EQ(delegate->counts, QList<quint64>({1}));
    EXPECT_FALSE(once.isValid());
    delete delegate;

    // The delegate is held weakly: firing after it is gone calls nobody.
    auto *gone = new FiringDelegate;
    TSTimerTarget later(QDateTime::currentDateTimeUtc(), 0.01, QVariant(), true, gone);
    delete gone;
    later.startTimer();
    runEventsFor(40);
    // The count still rises, so the timer did fire and only the call to the delegate was left out.
    EXPECT_GE(later.fireCount(), 1u);
    EXPECT_EQ(later.delegate(), nullptr);
}

TEST(TSLDictionaryAdditions, FlagsOnlyFromNumbers)
{
    // Only numbers and booleans can give true: the text "YES" does not. 0.5 counts as true because
    // it is not zero, so it must not be cut down to an integer first. A missing key gives false.
    const QVariantMap dictionary = {{"one", 1}, {"zero", 0}, {"yes", "YES"}, {"true", true}, {"half", 0.5}};
    struct
    {
        const char *key;
        bool flag;
    } rows[] = {{"one", true}, {"zero", false}, {"yes", false}, {"true", true}, {"half", true}, {"missing", false}};
    for (const auto &row : rows)
        EXPECT_EQ(validatedBOOLForKey(dictionary, row.key), row.flag) << row.key;
    EXPECT_EQ(pathAttributes().weight(), QFont::Bold);
}

TEST(TSLResponderChain, FocusAndParentChainDumps)
{
    QWidget window;
    window.setObjectName("window");
    QWidget *fields[3];
    for (int index = 0; index < 3; ++index) {
        fields[index] = new QLineEdit(&window);
        fields[index]->setObjectName(QStringLiteral("field%1").arg(index));
    }
    // The window is never shown, but setFocus() still makes field0 its focus widget, and both
    // dumps begin there.
    fields[0]->setFocus();
    const QStringList loop = keyViewLoopLines(&window);
    // Seven lines: the start, three fields, the window, the cycle and the end. Qt's focus chain is
    // a ring that includes the window, so the dump has to stop when it comes back to field0.
    ASSERT_EQ(loop.size(), 7) << loop.join('\n').toStdString();
    EXPECT_TRUE(loop.first().startsWith("printKeyViewLoop: QWidget(")) << loop.first().toStdString();
    EXPECT_TRUE(loop.first().endsWith(" Start ============================================="))
        << loop.first().toStdString();
    EXPECT_TRUE(loop.at(1).contains("field0"));
    EXPECT_TRUE(loop.at(3).contains("field2"));
    EXPECT_TRUE(loop.at(4).contains("\"window\""));
    EXPECT_TRUE(loop.at(5).startsWith("CYCLE at ")) << loop.at(5).toStdString();
    EXPECT_TRUE(loop.at(5).contains("field0"));
    EXPECT_TRUE(loop.last().endsWith(" Done  ============================================="))
        << loop.last().toStdString();

    const QStringList parents = responderChainLines(&window);
    // Although the window is passed in, the chain begins at the focused field0 and goes up to its
    // parent, the window. A heading and a closing line make four.
    ASSERT_EQ(parents.size(), 4) << parents.join('\n').toStdString();
    EXPECT_TRUE(parents.first().startsWith("printResponderChain: "));
    EXPECT_TRUE(parents.at(1).contains("field0"));
    EXPECT_TRUE(parents.at(2).contains("\"window\""));
}

} // namespace

#include "RuntimeUtilitiesTest.moc"
