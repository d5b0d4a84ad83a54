/*
 * Builds the frames of the virtual mouse protocol and cuts them out of a received stream again.
 * The length field counts the type byte and the body, so a frame takes 4 + length bytes. Feed
 * appends whatever arrived, and Next moves m_start forward only past a whole frame, so pieces of
 * any size may come in.
 */
#include "core/platform/hid/wire/virtual_wire.h"

std::vector<uint8_t> EncodeFrame(VirtualFrameType type, const uint8_t* body, size_t size)
{
    // An empty SUBSCRIBE becomes 01 00 00 00 02.
    uint32_t length = static_cast<uint32_t>(size + 1);
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length >> 16),
                                  static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(type)};
    if (size > 0)
        bytes.insert(bytes.end(), body, body + size);
    return bytes;
}

std::vector<uint8_t> EncodeHello(const VirtualHello& hello)
{
    std::vector<uint8_t> body = {
        static_cast<uint8_t>(hello.vendorId), static_cast<uint8_t>(hello.vendorId >> 8),
        static_cast<uint8_t>(hello.productId), static_cast<uint8_t>(hello.productId >> 8)};
    body.insert(body.end(), hello.descriptor.begin(), hello.descriptor.end());
    return EncodeFrame(VirtualFrameType::HELLO, body.data(), body.size());
}

std::optional<VirtualHello> DecodeHello(const VirtualFrame& frame)
{
    // Exactly four bytes are enough: the IDs, with an empty descriptor.
    if (frame.type != VirtualFrameType::HELLO || frame.body.size() < 4)
        return std::nullopt;
    VirtualHello hello;
    hello.vendorId = static_cast<uint16_t>(frame.body[0] | frame.body[1] << 8);
    hello.productId = static_cast<uint16_t>(frame.body[2] | frame.body[3] << 8);
    hello.descriptor.assign(frame.body.begin() + 4, frame.body.end());
    return hello;
}

void VirtualFrameDecoder::Feed(const uint8_t* data, size_t size)
{
    if (m_bad || size == 0)
        return;
    // Drop what was already taken before the buffer grows.
    if (m_start > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), data, data + size);
}

VirtualFrameDecoder::Result VirtualFrameDecoder::Next(VirtualFrame& frame)
{
    if (m_bad)
        return BAD;
    size_t available = m_buffer.size() - m_start;
    if (available < 4)
        return NEED_MORE;
    const uint8_t* p = m_buffer.data() + m_start;
    uint32_t length = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                      static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    // Checked before waiting for the body, so a bad length is not answered with NEED_MORE.
    if (length == 0 || length > VIRTUAL_MAX_FRAME) {
        m_bad = true;
        return BAD;
    }
    // Nothing is consumed here; the next call reads the same length again.
    if (available < 4 + static_cast<size_t>(length))
        return NEED_MORE;
    uint8_t type = p[4];
    if (type < static_cast<uint8_t>(VirtualFrameType::HELLO) ||
        type > static_cast<uint8_t>(VirtualFrameType::INPUT)) {
        m_bad = true;
        return BAD;
    }
    frame.type = static_cast<VirtualFrameType>(type);
    // The body is length - 1 bytes; a length of 1 leaves it empty.
    frame.body.assign(p + 5, p + 4 + length);
    m_start += 4 + length;
    return FRAME;
}
