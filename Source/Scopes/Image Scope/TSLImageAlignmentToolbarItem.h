#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;
class TSLActiveImageComparisonViewSource;
class TSLImageComparisonView;
class TSLSpinnerView;

// The toolbar item "Align Images", a widget any QToolBar holds: a square
// button showing the current alignment of the comparison view it follows,
// replaced by a spinner while the automatic alignment is computed. Its
// object name is the toolbar identifier, by which the comparison view finds
// it to anchor the alignment popover. validate binds it to the active
// comparison view of its source. Main thread only.
class TSLImageAlignmentToolbarItem : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 34;
    static inline const QString Label = QStringLiteral("Align Images");
    static inline const QString CalculatingText = QStringLiteral("Calculating alignment…");
    static inline const QString EnableAutomaticAlignmentHint
        = QStringLiteral(" - Enable Automatic Alignment in Settings > Images");

    explicit TSLImageAlignmentToolbarItem(QWidget *parent = nullptr);
    ~TSLImageAlignmentToolbarItem() override;

    // The action runs with this item as sender, so that a popover can point at it.
    void setAction(std::function<void(QWidget *sender)> action);

    void setSource(TSLActiveImageComparisonViewSource *source) { m_source = source; }
    TSLImageComparisonView *imageComparisonView() const { return m_imageComparisonView; }
    void setImageComparisonView(TSLImageComparisonView *view);
    // Binds to the source's active comparison view and refreshes the look.
    void validate();
    void updateAppearance();

    QToolButton *button() const { return m_button; }
    TSLSpinnerView *spinner() const { return m_spinner; }
    bool isShowingSpinner() const;

    QSize sizeHint() const override { return QSize(Side, Side); }

private:
    void toolbarItemClicked();
    void scheduleAppearanceUpdate();

    QPointer<TSLImageComparisonView> m_imageComparisonView;
    QToolButton *m_button;
    TSLSpinnerView *m_spinner;
    TSLActiveImageComparisonViewSource *m_source = nullptr;
    std::function<void(QWidget *)> m_action;
    QList<QMetaObject::Connection> m_observations;
};
