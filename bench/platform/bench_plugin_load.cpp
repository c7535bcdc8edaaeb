// What the first use of a library of the program's own costs in a fresh process: the network
// library at the first translation request (and that first request, to an HTTP server on
// loopback) and the .xlsx reader at the first .xlsx import, from the program folder (build/program,
// or QUORVEL_PLUGIN_DIR). Each run is a child process of this
// benchmark (--child <file> <abi> [<port>]) that links Qt Core, Gui and Widgets as the program does
// but none of the libraries the plugin brings, so their loading is timed too. The anchor, in turn
// with it: an empty library of our own (bench_empty_plugin.so) loaded the same way, the cost of
// loading any library at all.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "bench_interleave.h"
#include "platform/plugin_library.h"
#include "translation/network_access.h"
#include "userlib/xlsx_reader.h"

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The first request of the process through the network library, to the parent's server.
class FirstRequest : public qv::translation::HttpGetListener {
public:
    bool run(const qv::translation::NetworkAccess& network, int port) {
        std::unique_ptr<qv::translation::HttpSession> session(network.newSession());
        const QByteArray url =
            "http://127.0.0.1:" + QByteArray::number(port) + "/V2/http.svc/Translate?text=a";
        std::unique_ptr<qv::translation::HttpGet> get(session->get(url, 64 * 1024, this));
        QTimer::singleShot(10000, &loop_, &QEventLoop::quit);
        loop_.exec();
        if (!(ok_ && status_ == 200 && body_.contains("<string")))
            fprintf(stderr, "request: ok %d, status %d, %d bytes\n", ok_, status_, int(body_.size()));
        return ok_ && status_ == 200 && body_.contains("<string");
    }

private:
    void announced(qint64) override {}
    void received(const QByteArray& bytes) override { body_ += bytes; }
    void ended(bool ok, int status) override {
        ok_ = ok;
        status_ = status;
        loop_.quit();
    }
    QEventLoop loop_;
    QByteArray body_;
    bool ok_ = false;
    int status_ = 0;
};

// Prints "<load ms> <load cpu ms> <request ms>"; the request only for the network library.
int child(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int abi = QByteArray(argv[3]).toInt();
    qv::PluginLibrary library(file);
    const double cpu0 = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    const void* table = library.entry(abi);
    const double loadMs = double(clock.nsecsElapsed()) / 1e6;
    const double loadCpu = threadCpuMs() - cpu0;
    if (!table) {
        fprintf(stderr, "%s\n", qUtf8Printable(library.error()));
        return 1;
    }
    double requestMs = 0;
    if (argc == 5) {
        clock.restart();
        FirstRequest request;
        if (!request.run(*static_cast<const qv::translation::NetworkAccess*>(table),
                         QByteArray(argv[4]).toInt()))
            return 1;
        requestMs = double(clock.nsecsElapsed()) / 1e6;
    }
    printf("%.4f %.4f %.4f\n", loadMs, loadCpu, requestMs);
    return 0;
}

// A translation service on loopback answering every request with the same short answer, on a
// thread of its own while the benchmark runs.
class LoopbackService {
public:
    LoopbackService() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackService() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

private:
    void serve() {
        const std::string body =
            "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">\xE4\xBD\xA0</string>";
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buffer[4096];
            ssize_t n = 0;
            while (request.find("\r\n\r\n") == std::string::npos &&
                   (n = ::recv(c, buffer, sizeof buffer, 0)) > 0)
                request.append(buffer, size_t(n));
            ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Child {
    double loadMs = 0, loadCpuMs = 0, requestMs = 0;
};

// `folder`: where the child looks for the library (QUORVEL_PLUGIN_DIR).
bool runChild(const QString& folder, const QString& file, int abi, int port, Child& out) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_PLUGIN_DIR"), folder);
    p.setProcessEnvironment(env);
    QStringList args = {QStringLiteral("--child"), file, QString::number(abi)};
    if (port > 0) args << QString::number(port);
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return false;
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(' ');
    if (parts.size() != 3) return false;
    out = {parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble()};
    return true;
}

void BM_FirstLoad(benchmark::State& state, const QString& file, int abi, bool request) {
    LoopbackService service;
    if (request && service.port() == 0) {
        state.SkipWithError("no loopback server");
        return;
    }
    std::vector<double> libraryCpu, emptyCpu, requestMs;
    const QString programFolder =
        qEnvironmentVariable("QUORVEL_PLUGIN_DIR", QStringLiteral(QV_BENCH_PLUGIN_DIR));
    const QString benchFolder = QCoreApplication::applicationDirPath();
    const auto load = [&](const QString& folder, const QString& name, int a, int port,
                          std::vector<double>& cpu) -> double {
        Child c;
        if (!runChild(folder, name, a, port, c)) return -1;
        cpu.push_back(c.loadCpuMs);
        if (port > 0) requestMs.push_back(c.requestMs);
        return c.loadMs;
    };
    qv::bench::runInterleaved(
        state, {{"library",
                 {},
                 [&] { return load(programFolder, file, abi, request ? service.port() : 0, libraryCpu); }},
                {"empty", {}, [&] {
                     return load(benchFolder, QStringLiteral("bench_empty_plugin.so"), 1, 0, emptyCpu);
                 }}});
    state.counters["library_cpu_ms"] = qv::bench::median(libraryCpu);
    state.counters["empty_cpu_ms"] = qv::bench::median(emptyCpu);
    if (request) state.counters["first_request_ms"] = qv::bench::median(requestMs);
    state.SetLabel(file.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && QByteArray(argv[1]) == "--child") return child(argc, argv);
    QCoreApplication app(argc, argv);
    const auto add = [](const char* name, const QString& file, int abi, bool request) {
        benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { BM_FirstLoad(s, file, abi, request); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    };
    add("BM_FirstLoad/network", QStringLiteral("quorvel_network.so"), qv::translation::NetworkAccess::kAbi,
        true);
    add("BM_FirstLoad/workbook", QStringLiteral("quorvel_workbook.so"), qv::userlib::XlsxReader::kAbi, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
