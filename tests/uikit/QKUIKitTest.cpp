/*
 * Tests that a QKViewController makes its view on first request and deletes it unless it was
 * placed in another widget, and that QKView keeps its style values and can drop its layout.
 */
#include "QKView.h"
#include "QKViewController.h"

#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class CountingController : public QKViewController
{
public:
    int loaded = 0;

protected:
    void viewDidLoad() override
    {
        QKViewController::viewDidLoad();
        ++loaded;
    }
};

TEST(QKViewController, MakesItsViewOnceWhenFirstAsked)
{
    CountingController controller;
    EXPECT_FALSE(controller.isViewLoaded());
    QWidget *view = controller.view();
    ASSERT_TRUE(view);
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loaded, 1);
}

TEST(QKViewController, AViewPlacedElsewhereOutlivesTheController)
{
    QWidget window;
    // A QPointer becomes null when its widget is deleted, so it shows whether the view went with
    // its controller. The first view has window as parent by then and must survive; the second has
    // none and must go.
    QPointer<QWidget> view;
    {
        QKViewController controller;
        view = controller.view();
        view->setParent(&window);
    }
    EXPECT_TRUE(view);
    QPointer<QWidget> owned;
    {
        QKViewController controller;
        owned = controller.view();
    }
    EXPECT_FALSE(owned);
}

TEST(QKView, StyleManagerHoldsColoursAndTheRightBorder)
{
    QKView view;
    view.styleManager().setBackgroundColor(Qt::white);
    view.styleManager().setBorderColor(Qt::gray);
    view.styleManager().setBorderWidthRight(1.5);
    EXPECT_EQ(view.styleManager().backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(view.styleManager().borderColor(), QColor(Qt::gray));
    EXPECT_DOUBLE_EQ(view.styleManager().borderWidthRight(), 1.5);
}

TEST(QKView, WithoutALayoutManagerSubviewsStayWhereTheyAre)
{
    QKView view;
    view.setViewLayoutManager(new QVBoxLayout);
    EXPECT_TRUE(view.layout());
    // QWidget::setLayout neither replaces an installed layout nor accepts null, so dropping one
    // takes more than passing the pointer on.
    view.setViewLayoutManager(nullptr);
    EXPECT_FALSE(view.layout());
}

} // namespace
