/*
 * Tests bindings between a named setting of a view and a property of a model or a key in
 * PLUserDefaults. View hands its binding information to a PYBindings member, and valueForBinding
 * and setValueForBinding work from that: an unbound value is kept in the information itself, a
 * bound one is read from and written to the bound object. A change of the bound object then runs
 * the view's handler, which counts in handled. Model and View are declared with Q_OBJECT in a
 * source file, so the moc output has to be included at its end.
 */
#include "PYKeyValueBinding.h"
#include "PLUserDefaults.h"
#include "PLValueTransformer.h"
#include "PYBindings.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A model with one observable property.
class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int fixed READ fixed CONSTANT)

public:
    // Declared CONSTANT, without a notify signal, so a binding could not hear of changes; the test
    // of refused key paths needs such a property.
    int fixed() const { return 1; }
    int level() const { return m_level; }
    // Emits on every call, even for an equal value, so each write to the model counts as one
    // change.
    void setLevel(int level)
    {
        m_level = level;
        emit levelChanged();
    }

signals:
    void levelChanged();

private:
    int m_level = 0;
};

// A bindable view with one setting, "level", announced by its property.
class View : public QObject, public PYKeyValueBinding
{
    Q_OBJECT
    Q_PROPERTY(int level READ level NOTIFY levelChanged)

public:
    // The view keeps no copy of its own, so this reads the unbound value or the model's, after any
    // transformer. An unset value is an invalid QVariant and reads as 0.
    int level() const { return valueForBinding(QStringLiteral("level")).toInt(); }
    QVariantMap infoForBinding(const QString &binding) const override { return bindings.info(binding); }
    void setInfo(const QVariantMap &info, const QString &binding) override { bindings.setInfo(info, binding); }
    // Names other than "level" get an empty function, which must be tested before it is called.
    PYBindingHandler selectorForBinding(const QString &binding) override
    {
        return binding == QLatin1String("level") ? PYBindingHandler([this] { ++handled; }) : PYBindingHandler();
    }
    // View never emits levelChanged itself; the property named here leads to the signal that
    // announces a new value.
    QString affectedPropertyKeyForBinding(const QString &) const override { return QStringLiteral("level"); }
    // Uses the handler that selectorForBinding gives, so bound and unbound changes end in the same
    // counter.
    void bind(QObject *object, const QString &keyPath, const QVariantMap &options = {})
    {
        bindings.bind(QStringLiteral("level"), object, keyPath, options, selectorForBinding(QStringLiteral("level")));
    }

    PYBindings bindings;
    int handled = 0;

signals:
    void levelChanged();
};

// Doubles on the way to the view, halves on the way back.
class Doubling : public PLValueTransformer
{
public:
    explicit Doubling(bool reversible)
        : m_reversible(reversible)
    {
    }
    QVariant transformedValue(const QVariant &value) const override { return value.toInt() * 2; }
    // The reverse function works whatever this says, so a caller that ignored the flag would be
    // noticed by the value it writes back.
    bool allowsReverseTransformation() const override { return m_reversible; }
    QVariant reverseTransformedValue(const QVariant &value) const override { return value.toInt() / 2; }

private:
    bool m_reversible;
};

TEST(PYKeyValueBinding, UnboundValueIsKeptInTheInformation)
{
    View view;
    int announced = 0;
    QObject::connect(&view, &View::levelChanged, [&] { ++announced; });
    view.setValueForBinding(5, QStringLiteral("level"));
    EXPECT_EQ(view.level(), 5);
    // Comparing the whole map shows that nothing but the unbound value is stored.
    EXPECT_EQ(view.infoForBinding(QStringLiteral("level")), (QVariantMap{{PYUnboundValueKey, 5}}));
    EXPECT_EQ(view.handled, 1);
    EXPECT_EQ(announced, 1);
}

TEST(PYKeyValueBinding, BoundValueGoesThroughTheModel)
{
    Model model;
    model.setLevel(3);
    View view;
    view.bind(&model, QStringLiteral("level"));
    EXPECT_EQ(view.handled, 1) << "the handler runs once at binding time";
    EXPECT_EQ(view.level(), 3);
    EXPECT_EQ(view.controllerForBinding(QStringLiteral("level")), &model);
    // The write goes to the model, whose signal then runs the handler. The count rises from 1 to
    // 2, not 3, so the write does not run the handler a second time by itself.
    view.setValueForBinding(8, QStringLiteral("level"));
    EXPECT_EQ(model.level(), 8);
    EXPECT_EQ(view.handled, 2) << "the model's change reaches the handler";
    model.setLevel(1);
    EXPECT_EQ(view.handled, 3);
}

TEST(PYKeyValueBinding, TransformerReadsAndWritesBackWhenItMay)
{
    for (bool reversible : {true, false}) {
        SCOPED_TRACE(reversible);
        Model model;
        model.setLevel(4);
        View view;
        // The pointer is converted to the base type first, because a QVariant remembers the exact
        // type it was given.
        view.bind(&model, QStringLiteral("level"),
                  {{PYValueTransformerBindingOption,
                    QVariant::fromValue(std::shared_ptr<PLValueTransformer>(std::make_shared<Doubling>(reversible)))}});
        EXPECT_EQ(view.level(), 8);
        view.setValueForBinding(10, QStringLiteral("level"));
        // The level 4 was read as 8. Writing 10 stores 10 / 2 = 5 when reversing is allowed, and
        // the plain 10 when it is not.
        EXPECT_EQ(model.level(), reversible ? 5 : 10);
    }
}

TEST(PYKeyValueBinding, TransformerFoundByItsRegisteredName)
{
    PLValueTransformer::setValueTransformer(std::make_shared<Doubling>(true), QStringLiteral("DoublingTransformer"));
    Model model;
    model.setLevel(2);
    View view;
    view.bind(&model, QStringLiteral("level"),
              {{PYValueTransformerNameBindingOption, QStringLiteral("DoublingTransformer")}});
    EXPECT_EQ(view.level(), 4);
    // The registry is reached through static functions and outlives the test, so the name is
    // cleared for the tests after it.
    PLValueTransformer::setValueTransformer(nullptr, QStringLiteral("DoublingTransformer"));
}

TEST(PYKeyValueBinding, UserDefaultsAreBoundByKeyOrByValuesKeyPath)
{
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath(QStringLiteral("settings.ini")));
    // A registered default answers while nothing is stored under the key, so the view first reads
    // 6.
    defaults.registerDefaults({{QStringLiteral("Level"), 6}});
    for (const QString &keyPath : {QStringLiteral("Level"), QStringLiteral("values.Level")}) {
        SCOPED_TRACE(keyPath.toStdString());
        View view;
        view.bind(&defaults, keyPath);
        EXPECT_EQ(view.level(), defaults.integerForKey(QStringLiteral("Level")));
        // Binding has already run the handler, so later counts are taken relative to this one.
        const int handled = view.handled;
        defaults.setObject(9, QStringLiteral("Other"));
        EXPECT_EQ(view.handled, handled) << "another key changes nothing";
        view.setValueForBinding(7, QStringLiteral("level"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Level")), 7);
        EXPECT_EQ(view.handled, handled + 1);
        // Removing the stored 7 brings the default 6 back, so the second key path starts from the
        // same state as the first.
        defaults.removeObjectForKey(QStringLiteral("Level"));
    }
}

TEST(PYKeyValueBinding, AModelThatGoesAwayLeavesTheSettingUnset)
{
    auto model = std::make_unique<Model>();
    model->setLevel(3);
    View view;
    view.bind(model.get(), QStringLiteral("level"));
    model.reset();
    EXPECT_EQ(view.controllerForBinding(QStringLiteral("level")), nullptr);
    // The last value, 3, is not remembered once the model is gone: the result is invalid, not
    // stale.
    EXPECT_FALSE(view.valueForBinding(QStringLiteral("level")).isValid());
}

TEST(PYKeyValueBinding, UnobservableKeyPathIsRefused)
{
    Model model;
    View view;
    // The first key path exists but cannot be observed, the second does not exist. Both throw, and
    // the empty information afterwards shows that no half-made binding stays behind.
    EXPECT_THROW(view.bind(&model, QStringLiteral("fixed")), std::invalid_argument);
    EXPECT_THROW(view.bind(&model, QStringLiteral("missing")), std::invalid_argument);
    EXPECT_TRUE(view.infoForBinding(QStringLiteral("level")).isEmpty());
}

} // namespace

#include "PYKeyValueBindingTest.moc"
