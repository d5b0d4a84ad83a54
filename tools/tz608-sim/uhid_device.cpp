/*
 * Creates a virtual HID device by writing uhid_event structures to /dev/uhid, then serves the
 * kernel's requests on the same descriptor. Create sends UHID_CREATE2 and hands the open
 * descriptor to the object, whose destructor sends UHID_DESTROY. In between, HandleEvent takes one
 * event per call and writes any reply before it returns, while SendInput pushes reports unasked.
 */
#include "uhid_device.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/uhid.h>
#include <unistd.h>

namespace {

bool WriteEvent(int fd, const uhid_event& event)
{
    // One write carries one whole event, so a short count is a failure rather than a remainder to
    // send. Only a call interrupted by a signal is repeated.
    for (;;) {
        ssize_t written = write(fd, &event, sizeof event);
        if (written == static_cast<ssize_t>(sizeof event))
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
}

void CopyText(uint8_t* field, size_t fieldSize, const std::string& text)
{
    // One byte is kept for the terminator, so fieldSize must be at least 1. Ten characters in an
    // 8-byte field keep the first 7, with the zero at index 7.
    size_t n = std::min(text.size(), fieldSize - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

} // namespace

std::unique_ptr<UhidDevice> UhidDevice::Create(const UhidIdentity& identity, std::string* error)
{
    uhid_event event{};
    // This bounds the memcpy into rd_data below and keeps the 16-bit cast for rd_size from losing
    // part of the length.
    if (identity.reportDescriptor.size() > sizeof event.u.create2.rd_data) {
        *error = "report descriptor too long for uhid";
        return nullptr;
    }
    UniqueFd fd(open("/dev/uhid", O_RDWR | O_CLOEXEC));
    if (!fd) {
        *error = std::string("/dev/uhid: ") + std::strerror(errno) +
                 (errno == ENOENT ? " (load the uhid module: modprobe uhid)" : "");
        return nullptr;
    }
    event.type = UHID_CREATE2;
    CopyText(event.u.create2.name, sizeof event.u.create2.name, identity.name);
    CopyText(event.u.create2.phys, sizeof event.u.create2.phys, "tz608-sim");
    event.u.create2.rd_size = static_cast<uint16_t>(identity.reportDescriptor.size());
    event.u.create2.bus = BUS_USB;
    event.u.create2.vendor = identity.vendorId;
    event.u.create2.product = identity.productId;
    std::memcpy(event.u.create2.rd_data, identity.reportDescriptor.data(),
                identity.reportDescriptor.size());
    if (!WriteEvent(fd.Get(), event)) {
        *error = std::string("creating the uhid device: ") + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<UhidDevice>(new UhidDevice(std::move(fd)));
}

UhidDevice::~UhidDevice()
{
    // The destructor body runs before m_fd is destroyed, so the descriptor is still open for this
    // last event.
    uhid_event event{};
    event.type = UHID_DESTROY;
    WriteEvent(m_fd.Get(), event);
}

bool UhidDevice::HandleEvent(const UhidHandlers& handlers)
{
    uhid_event event{};
    ssize_t got;
    do {
        got = read(m_fd.Get(), &event, sizeof event);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;

    switch (event.type) {
    case UHID_SET_REPORT: {
        const auto& request = event.u.set_report;
        // The data handed on points into the local event, so a handler must copy whatever it needs
        // after returning.
        size_t length = std::min<size_t>(request.size, sizeof request.data);
        auto type = static_cast<UhidReportType>(request.rtype);
        bool taken = handlers.setReport && handlers.setReport(type, request.data, length);
        uhid_event reply{};
        reply.type = UHID_SET_REPORT_REPLY;
        // The kernel pairs the reply with the waiting request by this id. A missing handler counts
        // as a refusal and is still answered, so the writer need not wait for a timeout.
        reply.u.set_report_reply.id = request.id;
        reply.u.set_report_reply.err = taken ? 0 : EIO;
        return WriteEvent(m_fd.Get(), reply);
    }
    case UHID_GET_REPORT: {
        const auto& request = event.u.get_report;
        std::vector<uint8_t> report;
        auto type = static_cast<UhidReportType>(request.rtype);
        bool answered = handlers.getReport && handlers.getReport(type, request.rnum, &report);
        uhid_event reply{};
        reply.type = UHID_GET_REPORT_REPLY;
        auto& answer = reply.u.get_report_reply;
        answer.id = request.id;
        answer.err = answered ? 0 : EIO;
        if (answered) {
            // A report longer than the reply's buffer is cut to fit, and an empty one is answered
            // as a success of size 0.
            answer.size = static_cast<uint16_t>(std::min(report.size(), sizeof answer.data));
            std::memcpy(answer.data, report.data(), answer.size);
        }
        return WriteEvent(m_fd.Get(), reply);
    }
    case UHID_OUTPUT: {
        const auto& request = event.u.output;
        size_t length = std::min<size_t>(request.size, sizeof request.data);
        if (handlers.output)
            handlers.output(static_cast<UhidReportType>(request.rtype), request.data, length);
        return true;
    }
    default: // start, stop, open, close: nothing to answer
        return true;
    }
}

bool UhidDevice::SendInput(const uint8_t* data, size_t length)
{
    uhid_event event{};
    // An oversized report is refused whole, unlike the replies above, which are shortened.
    if (length > sizeof event.u.input2.data)
        return false;
    event.type = UHID_INPUT2;
    event.u.input2.size = static_cast<uint16_t>(length);
    std::memcpy(event.u.input2.data, data, length);
    return WriteEvent(m_fd.Get(), event);
}
