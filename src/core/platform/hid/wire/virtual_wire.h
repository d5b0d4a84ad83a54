// The wire protocol between the HID layer and a virtual mouse (tz608-sim), spoken over a Unix
// stream socket. Every message is a frame: a 32-bit little-endian length, then that many bytes,
// of which the first is the frame type and the rest the body.
//
//   HELLO        mouse -> host, first frame on every connection: vendor ID and product ID
//                (16-bit little-endian each), then the report descriptor.
//   SUBSCRIBE    host -> mouse, empty: send me your input reports (a read channel).
//   SET_FEATURE  host -> mouse: one feature report, report ID first.
//   FEATURE_ACK  mouse -> host, empty: the feature report was taken.
//   INPUT        mouse -> host: one input report, report ID first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum class VirtualFrameType : uint8_t {
    HELLO = 1,
    SUBSCRIBE = 2,
    SET_FEATURE = 3,
    FEATURE_ACK = 4,
    INPUT = 5,
};

// Longest frame content (type and body) either side accepts: a hello with the longest
// descriptor a device may have.
constexpr size_t VIRTUAL_MAX_FRAME = 1 + 4 + 4096;

struct VirtualFrame {
    VirtualFrameType type = VirtualFrameType::HELLO;
    std::vector<uint8_t> body;
};

struct VirtualHello {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<uint8_t> descriptor;
};

// The bytes of one frame, length prefix included. The body must fit VIRTUAL_MAX_FRAME.
std::vector<uint8_t> EncodeFrame(VirtualFrameType type, const uint8_t* body, size_t size);
std::vector<uint8_t> EncodeHello(const VirtualHello& hello);
std::optional<VirtualHello> DecodeHello(const VirtualFrame& frame);

// Cuts a byte stream into frames. Feed it what the socket gave; take frames while Next says
// FRAME. A length of 0, one above VIRTUAL_MAX_FRAME or an unknown type makes the stream BAD for
// good: the connection has to be dropped, since the frame boundaries are lost.
class VirtualFrameDecoder {
public:
    enum Result { FRAME, NEED_MORE, BAD };

    void Feed(const uint8_t* data, size_t size);
    Result Next(VirtualFrame& frame);

private:
    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    bool m_bad = false;
};
