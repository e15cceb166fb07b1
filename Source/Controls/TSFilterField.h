#pragma once

#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QRectF>

class QToolButton;
class TSFilterFieldDelegate;

// The search field of the sidebars: at its leading end a filter symbol that
// stands for the file-extension filter (filled and in the accent colour
// while one is on; a click asks the delegate to show it), at its trailing
// end a row of toggles, one per kind of item, each tagged with a mask bit,
// and a cancel button that clears the text. Toggles start on and hidden;
// Alt-clicking one inverts every toggle after its own click, so that its
// kind alone stays on, before the delegate is told. The field's own text
// changes reach its owner through textChanged(). Owned by its parent
// widget; main thread.
class TSFilterField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TSFilterField(QWidget *parent = nullptr);

    TSFilterFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSFilterFieldDelegate *delegate) { m_delegate = delegate; }

    // A toggle that shows the image in the tint while on, faintly while off.
    QToolButton *addFilterButtonWithMask(int mask, const QIcon &image, const QColor &tintColor, const QString &toolTip);
    // A toggle that shows the off image, and the on image while on, untinted.
    QToolButton *addFilterButtonWithMask(int mask, const QPixmap &onImage, const QPixmap &offImage,
                                         const QString &toolTip);
    // In the order they were added.
    QList<QToolButton *> filterButtons() const { return m_filterButtons; }
    QToolButton *filterButtonWithMask(int mask) const;
    QToolButton *searchButton() const { return m_searchButton; }
    QToolButton *cancelButton() const { return m_cancelButton; }
    // The OR of the tags of the toggles that are on.
    int filterButtonsMaskState() const;
    // Turns on the toggles whose tag shares a bit with the mask, the others off.
    void setFilterButtonsMaskState(int mask);
    // Shows the toggles whose tag lies wholly in the mask; none when fewer than two would show.
    void setShownButtonsMask(int mask);
    bool isFilteringExtensions() const { return m_filteringExtensions; }
    void setFilteringExtensions(bool filtering);
    bool isSearching() const { return m_searching; }
    void setSearching(bool searching) { m_searching = searching; }
    // The filter symbol's images for the field's font, untinted.
    const QPixmap &leftFilterButtonOffImage() const { return m_leftFilterButtonOffImage; }
    const QPixmap &leftFilterButtonOnImage() const { return m_leftFilterButtonOnImage; }

    // Where the extension filter's popover points: the search button's
    // place moved 3 points back and half a point up, grown by 2 on every side.
    QRect searchButtonBounds() const;
    QRectF searchButtonRect() const;
    // The cancel button's own place at the trailing end; the rightmost toggle goes there.
    QRectF filterButtonsBaseRect() const;
    // The cancel button: just before the first toggle while that one shows.
    QRectF cancelButtonBounds() const;
    // The text: from the search button to the cancel button.
    QRectF searchTextBounds() const;

    // As the toggle was clicked (with or without Alt).
    void clickFilterButton(QToolButton *button, bool alternate);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeFilterButton(int mask, const QString &toolTip);
    void filterButtonClicked(bool alternate);
    void updateLeftFilterButtonImages();
    void updateSearchButtonImage();
    void layOutButtons();

    TSFilterFieldDelegate *m_delegate = nullptr;
    QToolButton *m_searchButton = nullptr;
    QToolButton *m_cancelButton = nullptr;
    QList<QToolButton *> m_filterButtons;
    QPixmap m_leftFilterButtonOffImage;
    QPixmap m_leftFilterButtonOnImage;
    bool m_filteringExtensions = false;
    bool m_searching = false;
    bool m_updatingImages = false;
};
