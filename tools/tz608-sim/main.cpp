// tz608-sim: a virtual TZ-608 for tests and demonstrations.
//
//   tz608-sim [--dir DIR] [--log FILE]
//   tz608-sim --uhid [--split] [--log FILE]
//
// Announces itself as a Unix socket in DIR (default: the folder the utility searches) and runs
// until "unplug", the end of standard input, or SIGINT/SIGTERM/SIGHUP; the socket is removed in
// every case. With --uhid it is a HID device of the kernel instead (through /dev/uhid, as root),
// found through hidraw like the real mouse; --split puts its vendor collections on two devices.
// Every transfer is logged as "<ms since start> FEATURE <hex>" or "<ms> INPUT <hex>" to FILE
// (default: standard error).
#include "sim_commands.h"
#include "sim_device.h"
#include "sim_socket.h"
#include "sim_uhid.h"

#include "core/platform/hex_text.h"
#include "core/platform/hid.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    char byte = 1;
    ssize_t ignored = write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}

class TransferLog {
public:
    explicit TransferLog(FILE* file) : m_file(file), m_start(std::chrono::steady_clock::now()) {}

    void Write(const char* kind, const std::vector<uint8_t>& bytes)
    {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
                .count();
        std::fprintf(m_file, "%.3f %s %s\n", ms, kind,
                     FormatHex(bytes.data(), bytes.size()).c_str());
        std::fflush(m_file);
    }

private:
    FILE* m_file;
    std::chrono::steady_clock::time_point m_start;
};

int Usage()
{
    std::fprintf(stderr, "usage: tz608-sim [--dir DIR] [--log FILE]\n"
                         "       tz608-sim --uhid [--split] [--log FILE]\n"
                         "commands on standard input: press N, release N, input HEX, state, "
                         "unplug\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string dir = HidVirtualDir();
    std::string logPath;
    bool useUhid = false;
    bool split = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--dir" || arg == "--log") && i + 1 < argc)
            (arg == "--dir" ? dir : logPath) = argv[++i];
        else if (arg == "--uhid")
            useUhid = true;
        else if (arg == "--split")
            split = true;
        else
            return Usage();
    }
    if (split && !useUhid)
        return Usage();

    FILE* logFile = stderr;
    if (!logPath.empty() && (logFile = std::fopen(logPath.c_str(), "w")) == nullptr) {
        std::fprintf(stderr, "tz608-sim: cannot write %s: %s\n", logPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    TransferLog log(logFile);

    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    SimDevice device;
    SimSocketServer server;
    SimUhid uhid;
    std::string error;
    bool started =
        useUhid
            ? uhid.Start("tz608-sim virtual TZ-608", device.VendorId(), device.ProductId(),
                         SimDevice::ReportDescriptor(), split, &error)
            : server.Start(dir,
                           {device.VendorId(), device.ProductId(), SimDevice::ReportDescriptor()},
                           &error);
    if (!started) {
        std::fprintf(stderr, "tz608-sim: %s\n", error.c_str());
        return 1;
    }

    auto onFeature = [&](const std::vector<uint8_t>& report) {
        log.Write("FEATURE", report);
        device.HandleFeatureReport(report.data(), report.size());
    };

    std::string pending; // standard input not yet ended by a newline
    bool running = true;
    while (running) {
        std::vector<pollfd> fds = {{g_signalPipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (useUhid)
            uhid.AddPollFds(fds);
        else
            server.AddPollFds(fds);
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;
        if (!useUhid) {
            server.HandleReady(fds, 2, onFeature);
        } else if (!uhid.HandleReady(fds, 2, onFeature)) {
            std::fprintf(stderr, "tz608-sim: the uhid device failed\n");
            break;
        }
        if (fds[1].revents == 0)
            continue;
        char buffer[4096];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            pending += '\n'; // a last line without newline still counts
            running = false;
        } else {
            pending.append(buffer, static_cast<size_t>(n));
        }
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            SimCommandOutcome outcome = RunSimCommand(device, line);
            if (!outcome.input.empty() && useUhid) {
                // The kernel would present any other report to the desktop as real input.
                if (uhid.SendInput(outcome.input))
                    log.Write("INPUT", outcome.input);
                else
                    std::fprintf(stderr,
                                 "tz608-sim: not sent: only the vendor input report %02X "
                                 "goes to the kernel\n",
                                 SIM_INPUT_REPORT_ID);
            } else if (!outcome.input.empty()) {
                log.Write("INPUT", outcome.input);
                server.SendInput(outcome.input);
            }
            if (!outcome.output.empty()) {
                std::fputs(outcome.output.c_str(), stdout);
                std::fflush(stdout);
            }
            if (!outcome.error.empty())
                std::fprintf(stderr, "tz608-sim: %s\n", outcome.error.c_str());
            if (outcome.unplug) {
                running = false;
                break;
            }
        }
    }
    server.Stop();
    uhid.Stop();
    if (logFile != stderr)
        std::fclose(logFile);
    return 0;
}
