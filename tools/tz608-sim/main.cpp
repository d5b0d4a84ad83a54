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

#include "core/platform/diag/hex_text.h"
#include "core/platform/hid/wire/virtual_dir.h"
#include "core/platform/os/signal_pipe.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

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

struct SimOptions {
    std::string dir = HidVirtualDir();
    std::string logPath; // empty: standard error
    bool useUhid = false;
    bool split = false;
};

std::optional<SimOptions> ParseOptions(int argc, char** argv)
{
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--dir" || arg == "--log") && i + 1 < argc)
            (arg == "--dir" ? options.dir : options.logPath) = argv[++i];
        else if (arg == "--uhid")
            options.useUhid = true;
        else if (arg == "--split")
            options.split = true;
        else
            return std::nullopt;
    }
    if (options.split && !options.useUhid)
        return std::nullopt;
    return options;
}

int Usage()
{
    std::fprintf(stderr, "usage: tz608-sim [--dir DIR] [--log FILE]\n"
                         "       tz608-sim --uhid [--split] [--log FILE]\n"
                         "commands on standard input: press N, release N, input HEX, state, "
                         "unplug\n");
    return 2;
}

// One run of the virtual mouse: its transport (socket or uhid), the transfer log and the
// commands read from standard input.
class SimRun {
public:
    SimRun(const SimOptions& options, FILE* logFile) : m_options(options), m_log(logFile) {}

    bool Start(std::string* error)
    {
        if (m_options.useUhid)
            return m_uhid.Start("tz608-sim virtual TZ-608", m_device.VendorId(),
                                m_device.ProductId(), SimDevice::ReportDescriptor(),
                                m_options.split, error);
        return m_server.Start(
            m_options.dir,
            {m_device.VendorId(), m_device.ProductId(), SimDevice::ReportDescriptor()}, error);
    }

    // Serves the host and standard input until "unplug", the end of input or a signal.
    void Run(int signals)
    {
        for (;;) {
            std::vector<pollfd> fds = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            if (m_options.useUhid)
                m_uhid.AddPollFds(fds);
            else
                m_server.AddPollFds(fds);
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents != 0 || !ServeHost(fds))
                return;
            if (fds[1].revents != 0 && !ReadCommands())
                return;
        }
    }

    void Stop()
    {
        m_server.Stop();
        m_uhid.Stop();
    }

private:
    // Takes the host's transfers; false when the transport failed for good.
    bool ServeHost(const std::vector<pollfd>& fds)
    {
        auto onFeature = [this](const std::vector<uint8_t>& report) {
            m_log.Write("FEATURE", report);
            m_device.HandleFeatureReport(report.data(), report.size());
        };
        if (!m_options.useUhid) {
            m_server.HandleReady(fds, 2, onFeature);
            return true;
        }
        if (m_uhid.HandleReady(fds, 2, onFeature))
            return true;
        std::fprintf(stderr, "tz608-sim: the uhid device failed\n");
        return false;
    }

    // Reads what standard input has and runs its whole lines; false at "unplug" or its end.
    bool ReadCommands()
    {
        char buffer[4096];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            return true;
        const bool ended = n <= 0;
        if (ended)
            m_pending += '\n'; // a last line without newline still counts
        else
            m_pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = m_pending.find('\n')) != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            if (!RunCommand(line))
                return false;
        }
        return !ended;
    }

    // False at "unplug".
    bool RunCommand(const std::string& line)
    {
        SimCommandOutcome outcome = RunSimCommand(m_device, line);
        if (!outcome.input.empty())
            SendInput(outcome.input);
        if (!outcome.output.empty()) {
            std::fputs(outcome.output.c_str(), stdout);
            std::fflush(stdout);
        }
        if (!outcome.error.empty())
            std::fprintf(stderr, "tz608-sim: %s\n", outcome.error.c_str());
        return !outcome.unplug;
    }

    void SendInput(const std::vector<uint8_t>& report)
    {
        if (!m_options.useUhid) {
            m_log.Write("INPUT", report);
            m_server.SendInput(report);
        } else if (m_uhid.SendInput(report)) {
            m_log.Write("INPUT", report);
        } else {
            // The kernel would present any other report to the desktop as real input.
            std::fprintf(stderr,
                         "tz608-sim: not sent: only the vendor input report %02X goes to the "
                         "kernel\n",
                         SIM_INPUT_REPORT_ID);
        }
    }

    const SimOptions& m_options;
    TransferLog m_log;
    SimDevice m_device;
    SimSocketServer m_server;
    SimUhid m_uhid;
    std::string m_pending; // standard input not yet ended by a newline
};

} // namespace

int main(int argc, char** argv)
{
    const std::optional<SimOptions> options = ParseOptions(argc, argv);
    if (!options)
        return Usage();

    FILE* logFile = stderr;
    if (!options->logPath.empty() &&
        (logFile = std::fopen(options->logPath.c_str(), "w")) == nullptr) {
        std::fprintf(stderr, "tz608-sim: cannot write %s: %s\n", options->logPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const int signals = InstallTerminationSignalPipe();
    if (signals < 0) {
        std::fprintf(stderr, "tz608-sim: no signal pipe: %s\n", std::strerror(errno));
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);

    SimRun run(*options, logFile);
    std::string error;
    if (!run.Start(&error)) {
        std::fprintf(stderr, "tz608-sim: %s\n", error.c_str());
        return 1;
    }
    run.Run(signals);
    run.Stop();
    if (logFile != stderr)
        std::fclose(logFile);
    return 0;
}
