/*
 * Holds an opened channel's descriptors and provides the eventfd that ends its blocked reads.
 */
#include "core/platform/hid/hid_channel.h"

#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>

HidChannel::HidChannel(UniqueFd fd, UniqueFd wakeFd)
    : m_fd(std::move(fd)), m_wakeFd(std::move(wakeFd))
{
}

void HidChannel::Wake()
{
    // An eventfd takes an eight-byte integer and adds it to its counter, which makes it readable.
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_wakeFd.Get(), &one, sizeof one);
}

int MakeWakeFd(UniqueFd* wakeFd)
{
    wakeFd->Reset(eventfd(0, EFD_CLOEXEC));
    return wakeFd->IsOpen() ? 0 : -errno;
}
