#pragma once

#include "TSFolderMergeChoice.h"
#include "TSFolderScopeRowData.h"

#include <QString>
#include <QWidget>

#include <memory>

class QVariantAnimation;

// The control in a staging gutter row that shows which way the row's item
// will be copied: the left image stands for side A (the B to A arrow, or a
// trash when A's item goes), the right one for side B. It highlights while
// the pointer is over it and while it is pressed, animates changes with a
// flip and a bounce, and emits clicked() when a press and its release both
// happen over the enabled control; what the click means is the gutter's
// business. It never changes its own choice. Main thread only.
class TSLFolderGutterDirectionControl : public QWidget
{
    Q_OBJECT

public:
    enum class Tint { Accent, Red, Gray };
    enum class SymbolConfiguration { Base, Scaled, Hierarchical };

    struct SideDrawing
    {
        QString symbolName;
        Tint tint = Tint::Accent;
        SymbolConfiguration configuration = SymbolConfiguration::Base;
        double alpha = 1;
        bool operator==(const SideDrawing &) const = default;
    };
    struct Drawing
    {
        SideDrawing left;
        SideDrawing right;
        bool operator==(const Drawing &) const = default;
    };

    static inline const QString LeftArrowSymbol = QStringLiteral("arrowtriangle.left.fill");
    static inline const QString RightArrowSymbol = QStringLiteral("arrowtriangle.right.fill");
    static inline const QString LeftOutlinedArrowSymbol = QStringLiteral("arrowtriangle.left");
    static inline const QString RightOutlinedArrowSymbol = QStringLiteral("arrowtriangle.right");
    static inline const QString TrashSymbol = QStringLiteral("trash");
    static inline const QString LeftCloneSymbol = QStringLiteral("Folder/arrowtriangle.left.fill.and.outline");
    static inline const QString RightCloneSymbol = QStringLiteral("Folder/arrowtriangle.right.fill.and.outline");

    // What both images show for a choice and possibility, the highlight included.
    static Drawing drawingFor(TSFolderMergeChoice choice, TSFolderMergeChoice possibility, bool hovered, bool pressed);
    // Whether going from one drawing to the next flips the images over.
    static bool changeFlips(const Drawing &from, const Drawing &to);

    explicit TSLFolderGutterDirectionControl(QWidget *parent = nullptr);
    ~TSLFolderGutterDirectionControl() override;

    const std::shared_ptr<TSFolderScopeRowData> &representedRow() const { return m_representedRow; }
    void setRepresentedRow(const std::shared_ptr<TSFolderScopeRowData> &row) { m_representedRow = row; }
    TSFolderMergeChoice mergePossibility() const { return m_mergePossibility; }
    // Does not redraw: callers set the choice right after. 0 also ends hover and press.
    void setMergePossibility(TSFolderMergeChoice possibility);
    TSFolderMergeChoice mergeChoice() const { return m_mergeChoice; }
    // An equal non-zero choice changes nothing; 0 always redraws.
    void setMergeChoice(TSFolderMergeChoice choice, bool animated = false);
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // Hover follows the pointer's position now (after the rows moved under it).
    void updateHoverFromPointer();

    // What is drawn now (the targets of running fades).
    const Drawing &drawing() const { return m_drawing; }
    // The alphas of the images as they are painted at this moment.
    double shownLeftAlpha() const { return m_shownLeftAlpha; }
    double shownRightAlpha() const { return m_shownRightAlpha; }
    bool isFlipping() const;
    QString leftImageName() const { return m_drawing.left.symbolName; }
    QString rightImageName() const { return m_drawing.right.symbolName; }

signals:
    void clicked(TSLFolderGutterDirectionControl *control);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    QSize sizeHint() const override;

private:
    void setHovered(bool hovered);
    void updateViewAnimated(bool animated);
    void paintSide(QPainter &painter, const QRectF &box, const SideDrawing &side, double alpha, double scale) const;
    QColor colorForTint(Tint tint) const;

    std::shared_ptr<TSFolderScopeRowData> m_representedRow;
    TSFolderMergeChoice m_mergePossibility = 0;
    TSFolderMergeChoice m_mergeChoice = 0;
    bool m_hovered = false;
    bool m_pressed = false;
    Drawing m_drawing;
    double m_shownLeftAlpha = 0;
    double m_shownRightAlpha = 0;
    // 0 to 1 while the images turn over; the new images show from halfway.
    double m_flipProgress = 1;
    bool m_flipFromRight = true;
    double m_leftBounce = 0;
    double m_rightBounce = 0;
    QVariantAnimation *m_flipAnimation;
    QVariantAnimation *m_leftFade;
    QVariantAnimation *m_rightFade;
    QVariantAnimation *m_leftBounceAnimation;
    QVariantAnimation *m_rightBounceAnimation;
};
