// The platform's hot paths: what the editor does every pass of its loop and
// what the title screen costs.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "platform/graphics.h"
#include "platform/png.h"
#include "platform/script_host.h"
#include "title/intro.h"

// The editor clears its graph area this way before every redraw.
static void BM_BarGraphArea(benchmark::State& state) {
    bench::Screen s;
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    for (auto _ : state) {
        dos::bar(139, 1, 638, 478);
        benchmark::DoNotOptimize(dos::framebuffer().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 500 * 478);
}
BENCHMARK(BM_BarGraphArea);

// The T of the logo, the largest letter: its outline stays, its fill is
// undone by refilling in black bounded by the same outline.
static void BM_FloodFillLogoLetter(benchmark::State& state) {
    bench::Screen s;
    Intro();
    for (auto _ : state) {
        dos::setfillstyle(dos::SOLID_FILL, dos::LIGHTGRAY);
        dos::floodfill(160, 130, dos::DARKGRAY);
        state.PauseTiming();
        dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
        dos::floodfill(160, 130, dos::DARKGRAY);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FloodFillLogoLetter);

static void BM_IntroWhole(benchmark::State& state) {
    bench::Screen s;
    for (auto _ : state) {
        dos::cleardevice();
        Intro();
        benchmark::DoNotOptimize(dos::framebuffer().pixels.data());
    }
}
BENCHMARK(BM_IntroWhole);

// One status line of the editor, at both text sizes.
static void BM_TextLine(benchmark::State& state) {
    bench::Screen s;
    dos::setcolor(dos::LIGHTGRAY);
    dos::settextstyle(dos::DEFAULT_FONT, dos::HORIZ_DIR, static_cast<int>(state.range(0)));
    const char* text = "Distance:  1234.56 ft   Speed:  187.43 mph";
    for (auto _ : state) {
        dos::outtextxy(10, 440, text);
        benchmark::DoNotOptimize(dos::framebuffer().pixels.data());
    }
}
BENCHMARK(BM_TextLine)->Arg(1)->Arg(2);

// A changed screen handed to the script host, as each wait for a key does.
static void BM_PresentChanged(benchmark::State& state) {
    bench::Screen s;
    for (auto _ : state) {
        dos::putpixel(0, 0, 15);
        dos::present();
    }
}
BENCHMARK(BM_PresentChanged);

// Nothing drawn since the last present: the host is not called.
static void BM_PresentUnchanged(benchmark::State& state) {
    bench::Screen s;
    dos::present();
    for (auto _ : state) dos::present();
}
BENCHMARK(BM_PresentUnchanged);

static void BM_EncodePng(benchmark::State& state) {
    bench::Screen s;
    Intro();
    for (auto _ : state) benchmark::DoNotOptimize(dos::encode_png(dos::framebuffer()));
}
BENCHMARK(BM_EncodePng);
