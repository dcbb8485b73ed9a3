// Speed of the ribbon: a full rebuild (Refresh), a full paint and one hover move, for a ribbon
// filled to a quarter, half and all of its capacity (31 tabs, 31 categories, 91 buttons).
#include "controls/ribbon/Ribbon.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using Name = RibbonElement::Name;

// Fills the ribbon with the given share of its capacity; every category lies on the first tab
// so that one rebuild lays out all of them.
void fill(Ribbon &ribbon, ImageList &images, int percent)
{
    QPixmap icon(32, 32);
    icon.fill(Qt::darkGreen);
    images.add(icon);
    ribbon.setTheme(1);
    ribbon.setImageList(&images);
    const int tabs = Ribbon::TabCapacity * percent / 100;
    const int cats = Ribbon::CatCapacity * percent / 100;
    const int buttons = Ribbon::ButtonCapacity * percent / 100;
    for (int i = 0; i < tabs; ++i)
        ribbon.AddTab(QString::number(i), QStringLiteral("Tab %1").arg(i));
    for (int i = 0; i < cats; ++i)
        ribbon.AddCat(QStringLiteral("c%1").arg(i), "0", QStringLiteral("Category %1").arg(i), i % 4 == 0);
    for (int i = 0; i < buttons; ++i)
        ribbon.AddButton(QStringLiteral("b%1").arg(i), QStringLiteral("c%1").arg(i % cats),
                         QStringLiteral("Account\r\nnumber %1").arg(i), 1, i % 5 == 0, "");
    ribbon.resize(2048, ribbon.height());
}

void BM_Refresh(benchmark::State &state)
{
    ImageList images;
    Ribbon ribbon;
    fill(ribbon, images, int(state.range(0)));
    for (auto _ : state)
        ribbon.Refresh();
    state.counters["buttons"] = ribbon.shownButtonCount();
    state.counters["categories"] = ribbon.shownCategoryCount();
}
BENCHMARK(BM_Refresh)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_FullPaint(benchmark::State &state)
{
    ImageList images;
    Ribbon ribbon;
    fill(ribbon, images, int(state.range(0)));
    ribbon.Refresh();
    QImage surface(ribbon.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ribbon.render(&surface);
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["pixels"] = double(ribbon.width() * ribbon.height());
}
BENCHMARK(BM_FullPaint)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// Counts the pixels the ribbon repaints.
class PaintCounter : public QObject
{
public:
    qint64 pixels = 0;
    qint64 paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
            ++paints;
        }
        return false;
    }
};

void BM_HoverMove(benchmark::State &state)
{
    ImageList images;
    Ribbon ribbon;
    fill(ribbon, images, int(state.range(0)));
    ribbon.Refresh();
    ribbon.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    ribbon.installEventFilter(&counter);
    // From one button to its neighbour and back: each move changes two buttons' looks.
    const QPoint targets[2] = {ribbon.element(Name::ButMouse, 0)->pixelRect().center(),
                               ribbon.element(Name::ButMouse, 1)->pixelRect().center()};
    int next = 0;
    for (auto _ : state) {
        const QPoint pos = targets[next];
        next ^= 1;
        QMouseEvent move(QEvent::MouseMove, pos, ribbon.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&ribbon, &move);
        QCoreApplication::processEvents(); // the repaint of the changed rectangles
    }
    state.counters["repainted_px_per_move"] =
        benchmark::Counter(double(counter.pixels), benchmark::Counter::kAvgIterations);
    state.counters["ribbon_px"] = double(ribbon.width() * ribbon.height());
}
BENCHMARK(BM_HoverMove)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
