#pragma once

#include <QIcon>
#include <QToolButton>

// A flat button that shows its alternate image while the pointer is over it
// and its own again when the pointer leaves or after a click's action. It
// acts on the first click, as the panel never takes the focus.
class HoverButton : public QToolButton
{
    Q_OBJECT

public:
    explicit HoverButton(const QIcon &icon, const QIcon &alternateIcon, QWidget *parent = nullptr);

    const QIcon &originalImage() const { return m_originalImage; }
    // Replaces both images (a new appearance draws them anew), showing the
    // one that fits where the pointer is.
    void setImages(const QIcon &icon, const QIcon &alternateIcon);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void nextCheckState() override;

private:
    QIcon m_originalImage;
    QIcon m_alternateImage;
};
