/*
 * Owns a channel's two descriptors and wakes its reader by making the eventfd readable, which
 * nothing here undoes.
 */
#include "core/platform/hid_channel.h"

#include <sys/eventfd.h>
#include <unistd.h>

HidChannel::HidChannel(int fd) : m_fd(fd), m_wakeFd(eventfd(0, EFD_CLOEXEC)) {}

HidChannel::~HidChannel()
{
    if (m_fd >= 0)
        close(m_fd);
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void HidChannel::Wake()
{
    uint64_t one = 1;
    ssize_t ignored = write(m_wakeFd, &one, sizeof one);
    (void)ignored;
}
