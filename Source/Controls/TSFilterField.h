#pragma once

#include <QLineEdit>
#include <QList>

class QHBoxLayout;
class QToolButton;
class TSFilterFieldDelegate;

// A search field with a row of toggle buttons at its trailing end, one per
// filter mask (tag), and a search button at its leading end that the
// delegate may use to offer more filters. Toggles start on and hidden;
// Alt-clicking one inverts every toggle after its own click, so that
// its kind alone stays on, before the delegate is told. The
// field's own text changes reach its owner through textChanged(). Owned by
// its parent widget; main thread.
class TSFilterField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TSFilterField(QWidget *parent = nullptr);

    TSFilterFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSFilterFieldDelegate *delegate) { m_delegate = delegate; }

    void addFilterButtonWithMask(int mask, const QIcon &image, const QColor &tintColor, const QString &toolTip);
    QList<QToolButton *> filterButtons() const { return m_filterButtons; }
    QToolButton *filterButtonWithMask(int mask) const;
    QToolButton *searchButton() const { return m_searchButton; }
    // The OR of the tags of the toggles that are on.
    int filterButtonsMaskState() const;
    // Shows the toggles whose tag lies wholly in the mask; none when fewer than two would show.
    void setShownButtonsMask(int mask);
    bool isFilteringExtensions() const { return m_filteringExtensions; }
    void setFilteringExtensions(bool filtering);
    bool isSearching() const { return m_searching; }
    void setSearching(bool searching) { m_searching = searching; }
    // The search button's rectangle, moved 3 points left and 0.5 up and grown by 2 on every side.
    QRect searchButtonBounds() const;
    // As the toggle was clicked (with or without Alt).
    void clickFilterButton(QToolButton *button, bool alternate);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void filterButtonClicked(bool alternate);
    void updateTextMargins();
    void updateSearchButtonImage();

    TSFilterFieldDelegate *m_delegate = nullptr;
    QToolButton *m_searchButton = nullptr;
    QWidget *m_buttonRow = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QList<QToolButton *> m_filterButtons;
    bool m_filteringExtensions = false;
    bool m_searching = false;
};
