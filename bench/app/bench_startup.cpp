// Start-up as whole processes, in turn on one private X server: the program (its start-up window,
// then, after a click on it, its main window) and bare_qt, a Qt Widgets program with one window
// built with the same Qt. Each start is timed from the moment the process is spawned to its first
// window's first paint, seen from outside through the X server: the window maps, and a pixel near
// its corner turns from the black root (-br) to the window's own colour. Resident memory is read
// 1 s after the main window (bare_qt: its only window) has painted, when the start has settled.
// CPU time to the first paint is the sum over the process's threads (schedstat).
//
// QV_BENCH_BEFORE=<path of another quorvel> adds that build as a third variant (before/after of a
// change, interleaved). The program runs on build/program (QUORVEL_PROGRAM overrides the folder).
// Run it through bench/app/startup_bench.sh, which gives the run a private PulseAudio server, as a
// desktop has one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_interleave.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& e : extraEnv) {
        const std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& x) { return x.rfind(key, 0) == 0; });
        env.push_back(e);
    }
    std::vector<char*> a, en;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const std::string& s : env) en.push_back(const_cast<char*>(s.c_str()));
    en.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], actions, nullptr, a.data(), en.data()) != 0) return -1;
    return pid;
}

// A private X server with a black root, so that a window's first paint shows as a change of colour.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        // QV_BENCH_DISPLAY=:N takes that display (machines shared with other X servers); else
        // the server picks a free one. Either way it writes the number once it is ready.
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd,   "-br", "-screen", "0",
                                         "1280x1024x24",  "-nolisten",  "tcp"};
        if (const char* display = std::getenv("QV_BENCH_DISPLAY")) args.insert(args.begin() + 1, display);
        pid_ = spawn(args, {});
        close(fds[1]);
        std::string number;
        char ch;
        while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
        close(fds[0]);
        if (pid_ <= 0 || number.empty()) return;
        display_ = ":" + number;
        c_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        ok_ = true;
    }
    ~XServer() {
        if (c_) xcb_disconnect(c_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ok() const { return ok_; }
    const std::string& display() const { return display_; }

    // The next top-level window that maps, or 0 after the deadline.
    xcb_window_t nextMap(Clock::time_point deadline) {
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                xcb_window_t w = 0;
                if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    if (!m->override_redirect) w = m->window;
                }
                std::free(e);
                if (w) return w;
            }
            const int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return 0;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, left);
        }
    }
    // Waits until the pixel at (3, 3) of the window is no longer black.
    bool waitPainted(xcb_window_t w, Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            xcb_get_image_reply_t* r = xcb_get_image_reply(
                c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 3, 3, 1, 1, ~0u), nullptr);
            if (r) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, xcb_get_image_data(r), std::min<int>(4, xcb_get_image_data_length(r)));
                std::free(r);
                if (pixel & 0xffffff) return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    // A click in the middle of the window, as the learner clicks the start-up window away.
    void click(xcb_window_t w) {
        for (uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t ev{};
            ev.response_type = type;
            ev.detail = 1;
            ev.root = root_;
            ev.event = w;
            ev.event_x = ev.event_y = 100;
            ev.root_x = ev.root_y = 100;
            ev.same_screen = 1;
            ev.state = type == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
            xcb_send_event(
                c_, 0, w,
                type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                reinterpret_cast<const char*>(&ev));
        }
        xcb_flush(c_);
    }

private:
    pid_t pid_ = -1;
    std::string display_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    bool ok_ = false;
};

double residentMb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// CPU time of all the process's threads so far, in milliseconds.
double cpuMs(pid_t pid) {
    double ns = 0;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(tasks, ec)) {
        std::ifstream f(t.path() / "schedstat");
        double run = 0;
        if (f >> run) ns += run;
    }
    return ns / 1e6;
}

struct Start {
    double firstPaintMs = -1, firstCpuMs = 0, firstRssMb = 0, mainRssMb = 0;
};

// One start: spawn, first window painted, (for the program) a click on it and the main window
// painted, 1 s to settle, the resident memory, then the process is killed.
std::optional<Start> startOnce(XServer& x, const std::string& exe, bool clickThrough,
                               const std::string& home) {
    std::vector<std::string> env = {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb"};
    if (!home.empty()) env.push_back("QUORVEL_HOME=" + home);
    const auto t0 = Clock::now();
    const pid_t pid = spawn({exe}, env);
    if (pid <= 0) return std::nullopt;
    Start s;
    bool ok = false;
    const auto deadline = t0 + std::chrono::seconds(20);
    if (xcb_window_t w = x.nextMap(deadline); w && x.waitPainted(w, deadline)) {
        s.firstPaintMs = msSince(t0);
        s.firstCpuMs = cpuMs(pid);
        s.firstRssMb = residentMb(pid);
        xcb_window_t main = w;
        if (clickThrough) {
            x.click(w);
            main = x.nextMap(deadline);
        }
        if (main && x.waitPainted(main, deadline)) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            s.mainRssMb = residentMb(pid);
            // QV_BENCH_SMAPS=<file> keeps the last start's memory map, mapping by mapping.
            if (const char* keep = std::getenv("QV_BENCH_SMAPS")) {
                std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
                std::ofstream(std::string(keep) + "." + fs::path(exe).filename().string()) << in.rdbuf();
            }
            ok = true;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!ok) return std::nullopt;
    return s;
}

std::string benchDir() {
    return fs::canonical("/proc/self/exe").parent_path().string();
}

void BM_StartUp(benchmark::State& state) {
    XServer x;
    if (!x.ok()) {
        state.SkipWithError("no Xvfb (package xvfb)");
        return;
    }
    const char* programEnv = std::getenv("QUORVEL_PROGRAM");
    const std::string home = programEnv ? programEnv : benchDir() + "/../program";
    struct Candidate {
        std::string name, exe;
        bool clickThrough;
        std::vector<Start> starts;
    };
    std::vector<Candidate> c = {{"quorvel", home + "/quorvel", true, {}},
                                {"bare_qt", benchDir() + "/bare_qt", false, {}}};
    if (const char* before = std::getenv("QV_BENCH_BEFORE")) c.push_back({"before", before, true, {}});
    for (const Candidate& k : c)
        if (!fs::exists(k.exe)) {
            state.SkipWithError((k.exe + " is missing").c_str());
            return;
        }
    // One unmeasured start each: the files they read come from the page cache in every round.
    for (Candidate& k : c)
        if (!startOnce(x, k.exe, k.clickThrough, home)) {
            state.SkipWithError((k.name + " did not show its windows").c_str());
            return;
        }
    std::vector<qv::bench::Variant> variants;
    for (Candidate& k : c)
        variants.push_back({k.name, {}, [&x, &k, &home]() -> double {
                                const std::optional<Start> s = startOnce(x, k.exe, k.clickThrough, home);
                                if (!s) return -1;
                                k.starts.push_back(*s);
                                return s->firstPaintMs;
                            }});
    qv::bench::runInterleaved(state, variants);
    for (const Candidate& k : c) {
        std::vector<double> cpu, firstRss, mainRss;
        for (const Start& s : k.starts) {
            cpu.push_back(s.firstCpuMs);
            firstRss.push_back(s.firstRssMb);
            mainRss.push_back(s.mainRssMb);
        }
        state.counters[k.name + "_cpu_ms"] = qv::bench::median(cpu);
        state.counters[k.name + "_first_rss_mb"] = qv::bench::median(firstRss);
        state.counters[k.name + "_main_rss_mb"] = qv::bench::median(mainRss);
    }
    const double bareCpu = state.counters["bare_qt_cpu_ms"], bareRss = state.counters["bare_qt_main_rss_mb"];
    if (bareCpu > 0) state.counters["quorvel_cpu_per_bare_qt"] = state.counters["quorvel_cpu_ms"] / bareCpu;
    if (bareRss > 0)
        state.counters["quorvel_rss_per_bare_qt"] = state.counters["quorvel_main_rss_mb"] / bareRss;
}
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
