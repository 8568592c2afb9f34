// The channel screens with every key assigned: the time of one rebuild of
// each screen (median of 50) and of one step of an LED drag. With
// TAVRIK_SHOW="<model> <direction> <mode> <dark>" it shows that screen in a
// window until it is closed, for screenshots.
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "common/theme.h"
#include "common/widget/base_frame.h"
#include "device/setting_page.h"
#include "support/bench_stats.h"
#include "support/screen_rig.h"

namespace {

// A machine under load can let the shortened listening window pass before
// the whole dump is in: the screen is opened again with longer windows, up to
// four times the program's own, before the bench gives up.
std::unique_ptr<screenrig::Rig> openUnderLoad(const QString &model, const QString &direction)
{
    std::string why;
    for (const double scale : {0.25, 1.0, 4.0}) {
        if (auto rig = screenrig::tryOpen(model, direction, 0, true, {}, true, scale, &why))
            return rig;
    }
    ADD_FAILURE() << why;
    return nullptr;
}

TEST(ScreensBench, RebuildAndLedDrag)
{
    const QString show = qEnvironmentVariable("TAVRIK_SHOW");
    if (!show.isEmpty()) {
        const QStringList a = show.split(QLatin1Char(' '));
        setDisplayMode(a.value(3).toInt());
        auto rig = screenrig::open(a.value(0), a.value(1), a.value(2).toInt());
        rig->window->resize(1280, 800);
        rig->window->show();
        QApplication::exec();
        return;
    }
    std::printf("%-10s %-5s %12s %14s\n", "screen", "dir", "rebuild ms", "LED step ms");
    for (const QString &model : screenrig::models()) {
        for (const QString &direction : screenrig::directions(model)) {
            auto rig = openUnderLoad(model, direction);
            ASSERT_TRUE(rig);
            rig->window->resize(1280, 800);
            rig->window->show();
            QApplication::processEvents();
            std::vector<double> rebuilds;
            for (int i = 0; i < 50; ++i) {
                QElapsedTimer t;
                t.start();
                rig->rebuild();
                QApplication::processEvents();
                rebuilds.push_back(t.nsecsElapsed() / 1e6);
            }
            // A drag over the red slider, one stop at a time: the value stored, the
            // page rebuilt and what changed painted.
            QSlider *slider = rig->page()->ledRow(0)->slider();
            std::vector<double> steps;
            slider->setSliderDown(true);
            for (int p = 0; p <= slider->maximum(); ++p) {
                QElapsedTimer t;
                t.start();
                slider->setValue(p);
                // The posted rebuild, then the paint of what it changed.
                QApplication::processEvents();
                QApplication::processEvents();
                steps.push_back(t.nsecsElapsed() / 1e6);
            }
            slider->setSliderDown(false);
            std::printf("%-10s %-5s %12.2f %14.2f\n", qPrintable(model), qPrintable(direction), median(rebuilds),
                        median(steps));
        }
    }
}

} // namespace
